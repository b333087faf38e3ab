/*
 * Wakes a waiting thread with a one-byte datagram over loopback; receiver_ stays readable until
 * the datagram is taken.
 */
#include "platform/wake_socket.h"

namespace vantrel::platform {

namespace {

// 127.0.0.1 in network byte order, whatever the host's byte order.
std::uint32_t LoopbackAddress() {
  std::uint32_t address = 0;
  ParseClassicIPv4("127.0.0.1", &address);
  return address;
}

}  // namespace

WakeSocket::~WakeSocket() {
  CloseSocket(sender_);
  CloseSocket(receiver_);
}

bool WakeSocket::Open(int* error) {
  receiver_ = OpenUdpSocket(LoopbackAddress(), 0, error);
  if (receiver_ == kInvalidSocket) {
    return false;
  }
  // Port 0 let the system choose, so the real port is read back for Wake().
  port_ = LocalPort(receiver_);
  sender_ = CreateUdpSocket(error);
  return sender_ != kInvalidSocket;
}

void WakeSocket::Wake() const {
  SendTo(sender_, "w", 1, LoopbackAddress(), port_);
}

bool WakeSocket::Woken() const {
  bool ready = false;
  return WaitReadable(&receiver_, &ready, 1, 0) > 0 && ready;
}

void WakeSocket::Drain() const {
  char buffer[64];
  // Woken() comes first so that Receive is not called on an empty socket, where it could block.
  while (Woken() && Receive(receiver_, buffer, sizeof buffer) >= 0) {
  }
}

}  // namespace vantrel::platform
