// The operator's steps on the settings panel for the UI tests: real mouse
// clicks and key presses on an active window, so that the keyboard focus
// moves (and is lost) as it does for the operator.
#pragma once

#include <QWidget>
#include <string>

#include "ui/window/vantrel_dlg.h"

namespace vantrel::ui::testing {

// Makes the window the active one and waits until it is.
bool ActivateWindow(CDialogWindow& window);
bool ActivateWindow(QWidget& window);

// A left click near the control's top left corner: on a check box or radio
// button's indicator, inside an edit or a button.
void ClickControl(CVantrelDlg& window, int control);

// Clicks into the edit and replaces its whole text by typing.
void TypeInto(CVantrelDlg& window, int edit, const std::string& text);

// A key press on the control that has the keyboard focus.
void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// The ID of the window's control that has the keyboard focus; kNoId when
// none of its controls has it.
int FocusedControl(CVantrelDlg& window);

}  // namespace vantrel::ui::testing
