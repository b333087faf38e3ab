// What the device link needs of its front end (the main window, the
// command-line tool): take the link's results in order, append to or empty
// the trace pane, read the device address, and record sockets. Tests record.
#pragma once

#include <string>
#include <string_view>

#include "link/current_socket.h"
#include "link/device_ports.h"
#include "link/messages.h"

namespace vantrel::link {

class LinkContext {
 public:
  virtual ~LinkContext() = default;

  // Queues a result for the front end's thread; results arrive in the order
  // posted. A result the front end never takes frees what it holds.
  virtual void PostResult(LinkResult result) = 0;

  // Synchronous: when it returns, the text is in the trace pane.
  virtual void AppendTrace(std::string_view text) = 0;
  virtual void ClearTrace() = 0;

  // The address text of the device, unchanged (blanks included).
  virtual std::string DeviceAddress() const = 0;

  // The ports the device is reached on; the device's own unless a front end
  // goes through a port forward.
  virtual DevicePorts Ports() const { return {}; }

  virtual CurrentSocket& SocketRecord() = 0;
};

}  // namespace vantrel::link
