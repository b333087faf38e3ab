#include "ui/dialog/qt/qt_thread_wait.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>

namespace vantrel::ui {

namespace {

bool IsOperatorInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool WindowInputDropper::eventFilter(QObject* watched, QEvent* event) {
  if (!IsOperatorInput(event->type()) || !watched->isWidgetType()) {
    return false;
  }
  return static_cast<QWidget*>(watched)->window() == window_;
}

void BeginQtThreadWait(QWidget* window) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Painted now, not when the thread is free again: the window comes back
  // whole where the closed box was, and the cursor shows.
  window->repaint();
}

void EndQtThreadWait(QWidget* window) {
  // The cursor first: a failure box that the exchange posted may show next.
  QApplication::restoreOverrideCursor();
  // Everything that arrived while the thread was busy is taken now, with
  // the window's input dropped. The window holds its own posted messages
  // and timer ticks back until its thread is back in an event loop.
  WindowInputDropper dropper(window);
  qApp->installEventFilter(&dropper);
  QGuiApplication::sync();
  QCoreApplication::processEvents();
  qApp->removeEventFilter(&dropper);
}

}  // namespace vantrel::ui
