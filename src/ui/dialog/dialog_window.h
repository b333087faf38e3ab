// A dialog window in the manner of a classic dialog box: controls created
// from a control table and found by ID, posted messages, timers by the
// window's own numbers and message boxes. The toolkit's side is a
// DialogBackend; the window and its panels speak only to this class.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ui/dialog/dialog_backend.h"
#include "ui/dialog/dialog_types.h"
#include "ui/dialog/message_box.h"
#include "ui/dialog/message_mailbox.h"

namespace vantrel::ui {

class CDialogWindow : protected DialogHost {
 public:
  CDialogWindow();
  ~CDialogWindow() override;
  CDialogWindow(const CDialogWindow&) = delete;
  CDialogWindow& operator=(const CDialogWindow&) = delete;

  // The toolkit's side, for the program's start and the tests' driver.
  DialogBackend& Backend() const { return *backend_; }

  void CreateControls(const ControlRow* table, std::size_t count, const FontRequest& font) {
    backend_->CreateControls(table, count, font);
  }
  void SetClientSizeInUnits(int width, int height) {
    backend_->SetClientSizeInUnits(width, height);
  }

  void ShowControl(int id, bool show) { backend_->ShowControl(id, show); }
  bool IsControlShown(int id) const { return backend_->IsControlShown(id); }
  bool IsControlVisible(int id) const { return backend_->IsControlVisible(id); }
  void EnableControl(int id, bool enable) { backend_->EnableControl(id, enable); }
  void SetControlText(int id, const std::string& text) { backend_->SetControlText(id, text); }
  std::string ControlText(int id) const { return backend_->ControlText(id); }
  void SetControlFont(int id, const FontRequest& font) { backend_->SetControlFont(id, font); }
  bool IsChecked(int id) const { return backend_->IsChecked(id); }
  void SetChecked(int id, bool checked) { backend_->SetChecked(id, checked); }
  void FocusControl(int id) { backend_->FocusControl(id); }

  // Panes (DialogBackend::CreatePane): gathers the controls with these IDs
  // into a new pane, within the window or another pane; returns its number.
  int CreatePane(std::span<const int> ids, int within = -1) {
    return backend_->CreatePane(ids, within);
  }
  int PaneOf(int id) const { return backend_->PaneOf(id); }
  void ShowPane(int pane, bool show) { backend_->ShowPane(pane, show); }

  int AddListEntry(int id, const std::string& text, int data = 0) {
    return backend_->AddListEntry(id, text, data);
  }
  void ClearList(int id) { backend_->ClearList(id); }
  void SetListEntries(int id, const std::vector<std::string>& entries) {
    backend_->SetListEntries(id, entries);
  }
  void SelectListEntry(int id, int index) { backend_->SelectListEntry(id, index); }
  int ListSelection(int id) const { return backend_->ListSelection(id); }
  int ListCount(int id) const { return backend_->ListCount(id); }
  std::string ListEntryText(int id, int index) const { return backend_->ListEntryText(id, index); }
  int ListEntryData(int id, int index) const { return backend_->ListEntryData(id, index); }

  // Messages posted to this window: delivered in order on its thread, from
  // an event loop (never inside a WindowThreadWait), until the window ends;
  // those still queued at its end, and later ones, are freed unhandled.
  std::shared_ptr<MessageMailbox> Mailbox() const { return mailbox_; }
  // From the window's own thread. A message that the toolkit refuses (a
  // full queue) is handled at once rather than lost, while the window lives.
  template <typename Body>
  void Post(Body body) {
    PostedMessage message{Body::kNumber, std::any(std::move(body))};
    if (!mailbox_->Post(message) && mailbox_->HasTarget()) {
      OnPostedMessage(message);
    }
  }

  void SetTimer(int timerId, int periodMs) { backend_->SetTimer(timerId, periodMs); }
  void KillTimer(int timerId) { backend_->KillTimer(timerId); }
  bool HasTimer(int timerId) const { return backend_->HasTimer(timerId); }
  int TimerPeriod(int timerId) const { return backend_->TimerPeriod(timerId); }

  // A modal message box owned by this window, with the application's name
  // as caption and no icon.
  MessageAnswer ShowMessage(const std::string& text, MessageButtons buttons = MessageButtons::kOk);
  void SetMessagePresenter(std::shared_ptr<MessagePresenter> presenter);

  // Ends the window with this result; later messages are dropped.
  void End(int result) { backend_->End(result); }

 protected:
  // The window's handlers; each does nothing here.
  void OnCommand(int id, Notification notification) override;
  void OnPostedMessage(PostedMessage& message) override;
  void OnTimer(int timerId) override;
  void OnControlShown(int id) override;
  void OnDialogEnd() override;

 private:
  std::shared_ptr<MessageMailbox> mailbox_;
  std::unique_ptr<DialogBackend> backend_;
  std::shared_ptr<MessagePresenter> messages_;
};

// An exchange that runs on the window's thread and blocks it (the buzzer
// test, the log delete, the clock sync and the clock read), for as long as
// this object lives: the window is drawn up to date first, so a message box
// just closed is gone from the screen; the wait cursor shows; and the input
// that reached the window meanwhile is dropped at the end, so a click made
// while the window could not answer does nothing twice. What the exchange
// posts (a failure) is handled after the handler that waited, as every
// posted message is: a failure box comes after the rest of that handler.
class WindowThreadWait {
 public:
  explicit WindowThreadWait(CDialogWindow& window) : window_(window) {
    window_.Backend().BeginThreadWait();
  }
  ~WindowThreadWait() { window_.Backend().EndThreadWait(); }
  WindowThreadWait(const WindowThreadWait&) = delete;
  WindowThreadWait& operator=(const WindowThreadWait&) = delete;

 private:
  CDialogWindow& window_;
};

// printf-style formatting into at most 4095 bytes.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace vantrel::ui
