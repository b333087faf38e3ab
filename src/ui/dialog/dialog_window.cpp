#include "ui/dialog/dialog_window.h"

#include <cstdarg>
#include <cstdio>

namespace vantrel::ui {

CDialogWindow::CDialogWindow()
    : mailbox_(std::make_shared<MessageMailbox>()), backend_(MakeDialogBackend(*this)) {
  messages_ = backend_->MessageBoxes();
  mailbox_->SetTarget(backend_.get());
}

CDialogWindow::~CDialogWindow() {
  mailbox_->ClearTarget();
  // The toolkit's window goes while this object is still whole: whatever it
  // reports on its way reaches the handlers here, which do nothing.
  backend_.reset();
}

MessageAnswer CDialogWindow::ShowMessage(const std::string& text, MessageButtons buttons) {
  // Held for the call: a handler may replace the presenter meanwhile.
  std::shared_ptr<MessagePresenter> presenter = messages_;
  return presenter->Show(*this, ApplicationName(), text, buttons);
}

void CDialogWindow::SetMessagePresenter(std::shared_ptr<MessagePresenter> presenter) {
  if (presenter) {
    messages_ = std::move(presenter);
  }
}

void CDialogWindow::OnCommand(int, Notification) {}

void CDialogWindow::OnPostedMessage(PostedMessage&) {}

void CDialogWindow::OnTimer(int) {}

void CDialogWindow::OnControlShown(int) {}

void CDialogWindow::OnDialogEnd() {
  // The window is gone for the operator: late messages are dropped.
  mailbox_->ClearTarget();
}

std::string FormatText(const char* format, ...) {
  char buffer[4096];
  va_list args;
  va_start(args, format);
  int length = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (length < 0) {
    return std::string();
  }
  return std::string(buffer);
}

}  // namespace vantrel::ui
