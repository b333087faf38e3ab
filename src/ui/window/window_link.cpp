#include "ui/window/window_link.h"

#include <utility>

#include "link/messages.h"
#include "ui/window/window_messages.h"

namespace vantrel::ui {

WindowLink::WindowLink(std::shared_ptr<MessageMailbox> mailbox) : mailbox_(std::move(mailbox)) {}

void WindowLink::PostMessage(unsigned message, std::intptr_t wParam, std::intptr_t lParam) {
  switch (message) {
    case link::WM_SETTINGS_WRITTEN:
      mailbox_->Post(SettingsWritten{});
      return;
    case link::WM_CLOCK_READ_DONE:
      mailbox_->Post(ClockReadDone{});
      return;
    case link::WM_EXCHANGE_FAILED:
      mailbox_->Post(ExchangeFailed{static_cast<int>(wParam), lParam});
      return;
    case link::WM_BUSY_BEGIN:
      mailbox_->Post(BusyBegin{});
      return;
    case link::WM_BUSY_END:
      mailbox_->Post(BusyEnd{});
      return;
    default:
      // The connect's results come from the connect worker's own link, with
      // its block (ConnectWorkerLink); the log text comes with its message.
      return;
  }
}

void WindowLink::PostMessageWithText(unsigned message, std::intptr_t, std::intptr_t,
                                     std::string text) {
  if (message == link::WM_LOG_RECEIVED) {
    mailbox_->Post(LogReceived{std::move(text)});
  }
}

void WindowLink::AppendTrace(std::string_view text) {
  trace_.Append(text);
}

void WindowLink::ClearTrace() {
  trace_.Clear();
}

std::string WindowLink::DeviceAddress() const {
  std::lock_guard<std::mutex> lock(addressMutex_);
  return deviceAddress_;
}

void WindowLink::SetDeviceAddress(std::string address) {
  std::lock_guard<std::mutex> lock(addressMutex_);
  deviceAddress_ = std::move(address);
}

}  // namespace vantrel::ui
