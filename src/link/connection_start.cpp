// Socket, record, resolve, connect: the steps before a request.
#include "link/connection_start.h"

#include <optional>

#include "link/device_address.h"
#include "link/messages.h"
#include "link/trace_log.h"

namespace vantrel::link {

bool ConnectionStart::CreateSocket(StartFailure* failure) {
  int error = 0;
  platform::SocketHandle s = platform::CreateTcpSocket(&error);
  if (s == platform::kInvalidSocket) {
    *failure = {kFailSocket, error};
    return false;
  }
  socket_ = s;
  ticket_ = context_.SocketRecord().Record(s);
  return true;
}

bool ConnectionStart::Connect(std::uint16_t port, StartFailure* failure) {
  std::optional<std::uint32_t> address = ResolveDeviceAddress(context_.DeviceAddress());
  if (!address) {
    TraceLog(context_, "アドレス解決失敗\r\n");
    *failure = {kFailAddress, -1};
    return false;
  }
  // The socket is closed here through the record, under its lock: a
  // deadline's watch that shuts the recorded socket down never reaches a
  // handle that was closed while still recorded (and that another socket
  // may have been given since).
  int error = ConnectKeepingSocket(socket_, *address, port);
  if (error != 0) {
    Close();
    TraceLog(context_, "接続失敗 err=%d\r\n", error);
    *failure = {kFailConnect, error};
    return false;
  }
  return true;
}

void ConnectionStart::MarkConnected() {
  context_.SocketRecord().MarkConnected(ticket_);
}

void ConnectionStart::Close() {
  if (socket_ != platform::kInvalidSocket) {
    context_.SocketRecord().Close(ticket_, socket_);
    socket_ = platform::kInvalidSocket;
  }
}

}  // namespace vantrel::link
