// Loaded into the window's process (LD_PRELOAD) by the process test of the
// close: VANTREL_TEST_CLOSE_AFTER_MS after the application starts, it closes
// every shown window as the title bar's close box does, and says so on the
// standard error stream first.
#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>

namespace {

void CloseShownWindows() {
  std::fprintf(stderr, "close-window-helper: closing\n");
  std::fflush(stderr);
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible() && widget->windowHandle() != nullptr) {
      widget->windowHandle()->close();  // the close request a window manager sends
    }
  }
}

void CloseLater() {
  const int delayMs = qEnvironmentVariableIntValue("VANTREL_TEST_CLOSE_AFTER_MS");
  QTimer::singleShot(delayMs, qApp, CloseShownWindows);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(CloseLater)
