/*
 * Collects trace text that workers append and a reader fetches piecewise, and passes posts on to
 * the mailbox, a text travelling as an owned payload. Trace and address each have their own mutex,
 * and readers get copies.
 */
#include "ui/window_link.h"

#include <utility>

namespace vantrel::ui {

void TraceText::Append(std::string_view text) {
  std::lock_guard<std::mutex> lock(mutex_);
  text_.append(text);
}

void TraceText::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  text_.clear();
  // Shows a reader the clearing even when the text has since grown back to the same length.
  ++clears_;
}

std::string TraceText::Text() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return text_;
}

// The caller keeps shownClears and shownLength between calls. With 5 characters shown and 8 held,
// it gets the last 3; after a Clear it gets the whole text with replaceAll set. On false, newText
// and both positions stay unchanged.
bool TraceText::Pending(std::uint64_t& shownClears, std::size_t& shownLength, std::string& newText,
                        bool& replaceAll) const {
  std::lock_guard<std::mutex> lock(mutex_);
  replaceAll = shownClears != clears_;
  if (!replaceAll && shownLength == text_.size()) {
    return false;
  }
  newText = replaceAll ? text_ : text_.substr(shownLength);
  shownClears = clears_;
  shownLength = text_.size();
  return true;
}

WindowLink::WindowLink(std::shared_ptr<MessageMailbox> mailbox) : mailbox_(std::move(mailbox)) {}

void WindowLink::PostMessage(unsigned message, std::intptr_t wParam, std::intptr_t lParam) {
  mailbox_->Post(message, wParam, lParam);
}

void WindowLink::PostMessageWithText(unsigned message, std::intptr_t wParam, std::intptr_t lParam,
                                     std::string text) {
  mailbox_->Post(message, wParam, lParam,
                 std::make_unique<PayloadOf<std::string>>(std::move(text)));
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
