// The operator's side of a dialog window for the behaviour tests: input as
// the operator gives it, what the operator sees, and the test's control of
// time and events. Controls are named by their IDs of the control table.
// One implementation per toolkit; the behaviour tests use this interface
// alone.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/dialog/dialog_types.h"
#include "ui/dialog/message_box.h"

namespace vantrel::ui {
class CDialogWindow;
}

namespace vantrel::ui::testing {

// A key press, given to the control that has the keyboard focus.
enum class Key {
  kTab,
  kShiftTab,
  kLeft,
  kRight,
  kUp,
  kDown,
  kEscape,
  kEnter,
  kDelete,
  kSpace,
};

// The busy bar as drawn: its range and value (a range of 0 to 0 while it
// runs by itself) and the text on it (empty when none is drawn).
struct BusyBarState {
  int minimum = 0;
  int maximum = 0;
  int value = 0;
  std::string text;
};

// What a message box showed when the driver answered it.
struct SeenMessageBox {
  bool shown = false;
  bool ownedByWindow = false;  // owned by the window under test
  std::string caption;
  int buttons = 0;  // the buttons it offered
  bool hasIcon = false;
};

// The frame the window asks of the window system: a title bar, its system
// menu and its boxes, and whether the operator may change the size.
struct WindowFrame {
  bool title = false;
  bool systemMenu = false;
  bool closeBox = false;
  bool minimiseBox = false;
  bool maximiseBox = false;
  bool sizable = false;
};

class UiDriver {
 public:
  virtual ~UiDriver() = default;

  // Input. A click lands near the control's top left corner (on a check box
  // or radio button's indicator, inside an edit or a button); it is refused
  // (false, nothing happens) when the operator could not make it: the
  // control is not seen or is disabled. Each returns once the window has
  // handled the input.
  virtual bool Click(int id) = 0;
  // A click that reaches the window only when its thread is free again, as
  // one made while the window cannot answer.
  virtual bool QueueClick(int id) = 0;
  // Clicks into the edit and replaces its whole text by typing.
  virtual bool TypeText(int id, const std::string& text) = 0;
  // Types at the caret of the control with the focus, nothing removed.
  virtual void TypeKeys(const std::string& text) = 0;
  // Clicks into the edit, selects its whole text and pastes `text` over it.
  virtual bool Paste(int id, const std::string& text) = 0;
  virtual void PressKey(Key key) = 0;
  // Gives the control the keyboard focus as a Tab would.
  virtual void FocusControl(int id) = 0;
  // Makes the window the active one (true once it is), or another window
  // the active one (true once the window has lost it).
  virtual bool ActivateWindow() = 0;
  virtual bool DeactivateWindow() = 0;
  // Closes the window as the operator does with Esc or the close box.
  virtual void CloseWindow() = 0;
  // Presses the button of `answer` on the next message box that the
  // window's thread shows, from within the box's own loop, and notes what
  // the box showed in *seen, which must live until the box is answered.
  virtual void AnswerNextMessageBox(MessageAnswer answer, SeenMessageBox* seen) = 0;
  // In the next save dialog: notes the file name it proposes in *proposed,
  // then types `path` as the file name and saves; an empty `path` cancels.
  virtual void AnswerNextSaveDialog(const std::string& path, std::string* proposed) = 0;

  // What the operator sees.
  virtual bool IsWindowShown() const = 0;
  // Shown in a shown pane of a shown window.
  virtual bool IsShown(int id) const = 0;
  virtual bool IsEnabled(int id) const = 0;
  // UTF-8; a multi-line edit's lines end in "\n".
  virtual std::string Text(int id) const = 0;
  virtual bool IsChecked(int id) const = 0;
  virtual std::vector<std::string> ListEntries(int id) const = 0;
  // The selected entry's position, -1 for none.
  virtual int ListSelection(int id) const = 0;
  // The window's control with the keyboard focus; -1 when none has it.
  virtual int FocusedControl() const = 0;
  virtual BusyBarState BusyBar(int id) const = 0;
  // In pixels within the window's inside.
  virtual Rect ControlRect(int id) const = 0;
  virtual Size WindowSize() const = 0;
  virtual WindowFrame Frame() const = 0;
  // The controls Tab reaches from the first, in order, as the window stands.
  virtual std::vector<int> TabOrder() const = 0;
  virtual bool IsWaitCursorShown() const = 0;
  // A picture of the window as drawn now, written to `path` as PNG.
  virtual bool SavePicture(const std::string& path) const = 0;

  // The test's control. Runs the events that are waiting now.
  virtual void RunPendingEvents() = 0;
  // Runs events until the condition holds (true) or the time is up (false).
  virtual bool WaitFor(const std::function<bool()>& condition, int timeoutMs) = 0;
  // Runs events for this long.
  virtual void Pause(int ms) = 0;
  // A tick of the window's timer now, as the timer itself would give it.
  virtual void FireTimer(int timerId) = 0;
  // The period of the window's running timer in milliseconds; -1 for none.
  virtual int TimerPeriod(int timerId) const = 0;
};

// The driver of the linked toolkit for this window.
std::unique_ptr<UiDriver> MakeUiDriver(CDialogWindow& window);

}  // namespace vantrel::ui::testing
