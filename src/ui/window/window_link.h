// The window's side of the device link, shared between the window and its
// workers. Workers hold this object, never the window: after the window is
// gone they can still post (the mailbox drops the messages), trace and read
// the address without touching freed memory.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "link/link_context.h"
#include "ui/dialog/message_mailbox.h"
#include "ui/window/trace_text.h"

namespace vantrel::ui {

class WindowLink : public link::LinkContext {
 public:
  explicit WindowLink(std::shared_ptr<MessageMailbox> mailbox);

  // Each result goes to the mailbox as the body of its message.
  void PostResult(link::LinkResult result) override;
  void AppendTrace(std::string_view text) override;
  void ClearTrace() override;
  std::string DeviceAddress() const override;
  link::CurrentSocket& SocketRecord() override { return socket_; }

  void SetDeviceAddress(std::string address);
  MessageMailbox& Mailbox() { return *mailbox_; }
  const TraceText& Trace() const { return trace_; }

 private:
  std::shared_ptr<MessageMailbox> mailbox_;
  TraceText trace_;
  mutable std::mutex addressMutex_;
  std::string deviceAddress_;
  link::CurrentSocket socket_;
};

}  // namespace vantrel::ui
