// A socket that another thread can make readable: it ends a WaitReadable
// that includes it, and stays readable once woken until Drain().
#pragma once

#include "platform/socket.h"

namespace vantrel::platform {

class WakeSocket {
 public:
  WakeSocket() = default;
  ~WakeSocket();
  WakeSocket(const WakeSocket&) = delete;
  WakeSocket& operator=(const WakeSocket&) = delete;

  // A datagram socket on a free port of 127.0.0.1, and one to send to it.
  // False with *error on failure.
  bool Open(int* error);

  // The socket to include in a wait.
  SocketHandle handle() const { return receiver_; }

  // Makes handle() readable; from any thread.
  void Wake() const;

  // True once woken: a wait of zero on handle() alone.
  bool Woken() const;

  // Takes every wake-up so far: handle() is readable again only after a
  // later Wake(). For a wake that is used more than once.
  void Drain() const;

 private:
  SocketHandle receiver_ = kInvalidSocket;
  SocketHandle sender_ = kInvalidSocket;
  std::uint16_t port_ = 0;
};

}  // namespace vantrel::platform
