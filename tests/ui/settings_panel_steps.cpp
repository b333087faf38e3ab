/*
 * Sends synthesized Qt mouse and key events to the panel: clicks find their widget by control ID,
 * while PressKey follows the application's focus, so the window must be activated first.
 */
#include "settings_panel_steps.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "ui/dialog/qt/qt_dialog.h"

namespace vantrel::ui::testing {

bool ActivateWindow(CDialogWindow& window) {
  return ActivateWindow(QtDialogOf(window));
}

bool ActivateWindow(QWidget& window) {
  window.activateWindow();
  // Gives false if the window is still inactive when Qt's default timeout ends.
  return QTest::qWaitForWindowActive(&window);
}

void ClickControl(CVantrelDlg& window, int control) {
  QTest::mouseClick(QtDialogOf(window).Control(control), Qt::LeftButton, {}, QPoint(6, 6));
}

void TypeInto(CVantrelDlg& window, int edit, const std::string& text) {
  auto* line = QtDialogOf(window).ControlAs<QLineEdit>(edit);
  ClickControl(window, edit);
  // Select all, then delete: an empty text therefore leaves the edit empty.
  QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(line, Qt::Key_Delete);
  QTest::keyClicks(line, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QWidget* focused = QApplication::focusWidget();
  // With no focused widget the key press is silently dropped.
  if (focused != nullptr) {
    QTest::keyClick(focused, key, modifiers);
  }
}

int FocusedControl(CVantrelDlg& window) {
  QWidget* focused = QApplication::focusWidget();
  for (const CreatedControl& control : QtDialogOf(window).Controls()) {
    // Compares pointers, so focus on a control's inner child widget does not match.
    if (control.widget == focused) {
      return control.row.id;
    }
  }
  return kNoId;
}

}  // namespace vantrel::ui::testing
