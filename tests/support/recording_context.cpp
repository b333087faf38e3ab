/*
 * Turns each link result into the plain message record a test compares, and keeps these records,
 * the trace text and the device address behind one mutex. The link's side appends and wakes
 * waiters; the test's side waits for a number of messages and then reads copies.
 */
#include "recording_context.h"

#include <chrono>
#include <utility>
#include <variant>

namespace vantrel::testing {

namespace {

// The parameters each message carries: failure code and detail for the two
// failures, 1 for a completion, 0 otherwise.
struct MessageOf {
  PostedMessage operator()(link::LinkConnected&) const {
    return {link::WM_LINK_CONNECTED, 0, 0, {}};
  }
  PostedMessage operator()(link::LinkConnectFailed& r) const {
    return {link::WM_LINK_CONNECT_FAILED, r.code, r.detail, {}};
  }
  PostedMessage operator()(link::LinkBasicMode&) const {
    return {link::WM_LINK_BASIC_MODE, 0, 0, {}};
  }
  PostedMessage operator()(link::SettingsWritten&) const {
    return {link::WM_SETTINGS_WRITTEN, 1, 0, {}};
  }
  // Moves the text out of the result, which is why this overload needs a non-const reference.
  PostedMessage operator()(link::LogReceived& r) const {
    return {link::WM_LOG_RECEIVED, 1, 0, std::move(r.text)};
  }
  PostedMessage operator()(link::ClockReadDone&) const {
    return {link::WM_CLOCK_READ_DONE, 1, 0, {}};
  }
  PostedMessage operator()(link::ExchangeFailed& r) const {
    return {link::WM_EXCHANGE_FAILED, r.code, r.detail, {}};
  }
};

}  // namespace

void RecordingContext::PostResult(link::LinkResult result) {
  // Converted before the lock is taken: the result is this call's own, so no other thread can
  // touch it.
  PostedMessage message = std::visit(MessageOf{}, result);
  std::lock_guard<std::mutex> lock(mutex_);
  messages_.push_back(std::move(message));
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

// Counts the messages since construction, as none is ever removed: after two posts a wait for 2
// returns at once, and a wait for 3 needs one more. False means the time ran out first. Waiting
// releases the mutex, so PostResult can get in.
bool RecordingContext::WaitForMessages(std::size_t count, int timeoutMs) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return posted_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                          [&] { return messages_.size() >= count; });
}

}  // namespace vantrel::testing
