#include "recording_context.h"

#include <chrono>

namespace vantrel::testing {

void RecordingContext::PostMessage(unsigned message, std::intptr_t wParam, std::intptr_t lParam) {
  PostMessageWithText(message, wParam, lParam, std::string());
}

void RecordingContext::PostMessageWithText(unsigned message, std::intptr_t wParam,
                                           std::intptr_t lParam, std::string text) {
  std::lock_guard<std::mutex> lock(mutex_);
  messages_.push_back({message, wParam, lParam, std::move(text)});
  posted_.notify_all();
}

void RecordingContext::AppendTrace(std::string_view text) {
  std::lock_guard<std::mutex> lock(mutex_);
  trace_.append(text);
}

void RecordingContext::ClearTrace() {
  std::lock_guard<std::mutex> lock(mutex_);
  trace_.clear();
  ++traceClears_;
}

std::string RecordingContext::DeviceAddress() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return address_;
}

void RecordingContext::SetDeviceAddress(std::string address) {
  std::lock_guard<std::mutex> lock(mutex_);
  address_ = std::move(address);
}

std::vector<PostedMessage> RecordingContext::Messages() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return messages_;
}

std::string RecordingContext::Trace() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return trace_;
}

int RecordingContext::TraceClears() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return traceClears_;
}

bool RecordingContext::WaitForMessages(std::size_t count, int timeoutMs) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return posted_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                          [&] { return messages_.size() >= count; });
}

}  // namespace vantrel::testing
