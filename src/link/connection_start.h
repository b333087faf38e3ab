// The start that every TCP operation with the device shares: a new socket,
// its entry in the currentSocket record, the device address resolved and the
// connect made, each failure with its trace line and failure code.
#pragma once

#include <cstdint>

#include "link/link_context.h"
#include "platform/socket.h"

namespace vantrel::link {

// A failed step: the failure code (kFailSocket, kFailAddress, kFailConnect)
// and the detail that the operation's failure message carries.
struct StartFailure {
  int code = 0;
  std::intptr_t detail = 0;
};

// One connection of one operation. Its socket is closed and its record
// released when the operation closes it or the object goes, whichever comes
// first.
class ConnectionStart {
 public:
  explicit ConnectionStart(LinkContext& context) : context_(context) {}
  ~ConnectionStart() { Close(); }
  ConnectionStart(const ConnectionStart&) = delete;
  ConnectionStart& operator=(const ConnectionStart&) = delete;

  // Creates the TCP socket and records it. False with code 1 and the socket
  // layer's error number when it cannot be created; no trace line.
  bool CreateSocket(StartFailure* failure);

  // Resolves the device address and connects to `port` with the 3-second
  // wait. False with code 2 (detail -1) after the trace line
  // "アドレス解決失敗", or code 3 and the error number after
  // "接続失敗 err=%d".
  bool Connect(std::uint16_t port, StartFailure* failure);

  platform::SocketHandle Socket() const { return socket_; }
  std::uint64_t Ticket() const { return ticket_; }

  // The operation reads its reply from the socket now; a disconnect may end it.
  void MarkConnected();

  // Releases the record and closes the socket, once.
  void Close();

 private:
  LinkContext& context_;
  platform::SocketHandle socket_ = platform::kInvalidSocket;
  std::uint64_t ticket_ = 0;
};

}  // namespace vantrel::link
