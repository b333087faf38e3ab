// A link context that records what the link posts and traces, for tests. A
// result is recorded as the window message it stands for: its number, wParam
// and lParam, and the log text it carries.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "link/link_context.h"

namespace vantrel::testing {

struct PostedMessage {
  unsigned message;
  std::intptr_t wParam;
  std::intptr_t lParam;
  std::string text;
};

class RecordingContext : public link::LinkContext {
 public:
  explicit RecordingContext(std::string address = "") : address_(std::move(address)) {}

  void PostResult(link::LinkResult result) override;
  void AppendTrace(std::string_view text) override;
  void ClearTrace() override;
  std::string DeviceAddress() const override;
  link::CurrentSocket& SocketRecord() override { return socket_; }

  void SetDeviceAddress(std::string address);
  std::vector<PostedMessage> Messages() const;
  std::string Trace() const;
  int TraceClears() const;

  // Waits until at least count messages have been posted (bounded).
  bool WaitForMessages(std::size_t count, int timeoutMs = 20000) const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable posted_;
  std::string address_;
  std::vector<PostedMessage> messages_;
  std::string trace_;
  int traceClears_ = 0;
  link::CurrentSocket socket_;
};

}  // namespace vantrel::testing
