// What a toolkit implements for the dialog layer (as a platform implements
// an environment interface): the window and its controls made from a
// control table, found by ID. One implementation is linked into a program;
// MakeDialogBackend returns it.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ui/dialog/control_row.h"
#include "ui/dialog/dialog_types.h"
#include "ui/dialog/message_box.h"
#include "ui/dialog/message_mailbox.h"
#include "ui/dialog/save_file_dialog.h"

namespace vantrel::ui {

// The window's side: what the implementation reports, on the window's
// thread.
class DialogHost {
 public:
  virtual ~DialogHost() = default;
  virtual void OnCommand(int id, Notification notification) = 0;
  virtual void OnPostedMessage(PostedMessage& message) = 0;
  virtual void OnTimer(int timerId) = 0;
  // A control has just become visible to the operator.
  virtual void OnControlShown(int id) = 0;
  // The window ends (closed by the operator or by the program).
  virtual void OnDialogEnd() = 0;
};

// Every call takes control IDs of the table, and the calls for one kind of
// control (lists, the busy bar, check boxes and radio buttons, a multi-line
// edit's appending) take IDs of that kind. Anything else is a fault of the
// program: a debug build stops at it, naming it (dialog_check.h); a release
// build does nothing (queries answer false, -1, empty or zero). Texts are
// UTF-8.
class DialogBackend : public MessageSink {
 public:
  ~DialogBackend() override = default;

  // Creates the controls of the table in its order, which is also the tab
  // order, in the font and its dialog units.
  virtual void CreateControls(const ControlRow* table, std::size_t count,
                              const FontRequest& font) = 0;

  // The window: caption, the frame of a dialog box with a title bar, the
  // system menu and the close box only, the application's icon, sizes.
  virtual void SetTitle(const std::string& title) = 0;
  virtual void UseDialogFrame() = 0;
  virtual void ShowApplicationIcon() = 0;
  virtual void SetClientSizeInUnits(int width, int height) = 0;
  virtual Size ClientSize() const = 0;
  // A size the operator cannot change.
  virtual void FixClientSize(Size size) = 0;
  virtual void CentreOnScreen() = 0;
  // Whether the toolkit made the window. Without it the program cannot go
  // on: RunModal returns -1 at once, and nothing else shows.
  virtual bool IsMade() const = 0;
  // Shows the window without waiting for its end.
  virtual void ShowWindow() = 0;
  // Shows the window and runs until it ends; returns the end's result.
  virtual int RunModal() = 0;
  // Ends the window with this result, once: a later call does nothing. The
  // end is the end of the window's handlers: the messages posted and not yet
  // handled are freed unhandled, and so is every one posted later.
  virtual void End(int result) = 0;

  // Controls.
  virtual void ShowControl(int id, bool show) = 0;
  // The control's own shown state (in a hidden pane it may still be unseen).
  virtual bool IsControlShown(int id) const = 0;
  // Seen by the operator: shown, in shown panes, in a shown window.
  virtual bool IsControlVisible(int id) const = 0;
  virtual void EnableControl(int id, bool enable) = 0;
  virtual bool IsControlEnabled(int id) const = 0;
  // In pixels within the window's inside.
  virtual Rect ControlRect(int id) const = 0;
  // An edit keeps the bytes it was given: while the operator leaves its
  // text unchanged, ControlText returns those bytes, even when they are not
  // valid UTF-8. "\r\n" in a multi-line edit is a line break.
  virtual void SetControlText(int id, const std::string& text) = 0;
  virtual std::string ControlText(int id) const = 0;
  // Adds to the end of a multi-line edit's text and scrolls to it.
  virtual void AppendControlText(int id, const std::string& text) = 0;
  // A font of the control's own; the control fits its text again.
  virtual void SetControlFont(int id, const FontRequest& font) = 0;
  virtual bool IsChecked(int id) const = 0;
  virtual void SetChecked(int id, bool checked) = 0;
  virtual void FocusControl(int id) = 0;
  // The control with the keyboard focus, or -1.
  virtual int FocusedControl() const = 0;

  // Panes: layers over the whole window, each holding some of its controls
  // (and panes within it), that show and hide them together. A control is
  // seen while it and every pane around it are shown; places and the tab
  // order stay as the table has them.
  virtual int CreatePane(std::span<const int> ids, int within) = 0;
  virtual int PaneOf(int id) const = 0;
  virtual void ShowPane(int pane, bool show) = 0;

  // Drop-down lists. AddListEntry keeps a sorted list sorted and returns
  // the entry's position; selections are positions, -1 for none.
  virtual int AddListEntry(int id, const std::string& text, int data) = 0;
  virtual void ClearList(int id) = 0;
  // As ClearList and AddListEntry for each entry, save that a list already
  // holding exactly these entries is left alone, its selection too.
  virtual void SetListEntries(int id, const std::vector<std::string>& entries) = 0;
  virtual void SelectListEntry(int id, int index) = 0;
  virtual int ListSelection(int id) const = 0;
  virtual int ListCount(int id) const = 0;
  virtual std::string ListEntryText(int id, int index) const = 0;
  virtual int ListEntryData(int id, int index) const = 0;

  // The busy bar: runs by itself while its range is empty (0, 0), stands
  // still otherwise; with the count shown it draws "value / maximum 件".
  virtual void SetBusyRange(int id, int minimum, int maximum) = 0;
  virtual int BusyMaximum(int id) const = 0;
  virtual void SetBusyValue(int id, int value) = 0;
  virtual int BusyValue(int id) const = 0;
  virtual void ShowBusyCount(int id, bool show) = 0;
  // The text drawn on the bar; empty when none is.
  virtual std::string BusyText(int id) const = 0;

  // Timers known by the window's own numbers.
  virtual void SetTimer(int timerId, int periodMs) = 0;
  virtual void KillTimer(int timerId) = 0;
  virtual bool HasTimer(int timerId) const = 0;
  // The period of a running timer in milliseconds; -1 for none.
  virtual int TimerPeriod(int timerId) const = 0;

  // An exchange on the window's thread: from Begin, the window is drawn up
  // to date and the wait cursor shows; at End, the operator's input that
  // reached the window meanwhile is dropped. No handler of the window runs
  // inside the wait: the messages posted and the timer ticks come due
  // meanwhile are handled once the thread is back in an event loop (the
  // window's own, after the handler that waited returns, or the loop of a
  // message box or save dialog that the handler shows next), the messages
  // in the order posted.
  virtual void BeginThreadWait() = 0;
  virtual void EndThreadWait() = 0;

  // The toolkit's message box and save dialog.
  virtual std::shared_ptr<MessagePresenter> MessageBoxes() = 0;
  virtual std::shared_ptr<SaveFilePresenter> SaveDialogs() = 0;
};

// The linked implementation, reporting to host.
std::unique_ptr<DialogBackend> MakeDialogBackend(DialogHost& host);

}  // namespace vantrel::ui
