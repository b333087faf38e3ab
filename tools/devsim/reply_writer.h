// Sends a reply's bytes on a connection: in large writes, or in pieces of a
// set size with a pause before every piece but the first.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/socket.h"
#include "stop_signal.h"

namespace vantrel::devsim {

class ReplyWriter {
 public:
  // pieceBytes 0: no pieces; bytes go out whenever a large write is queued.
  ReplyWriter(platform::SocketHandle fd, int pieceBytes, int pauseMs, const StopSignal& stop);

  // Queues bytes and sends every full piece. False once the peer is gone or
  // a stop is asked; later calls then do nothing.
  bool Write(std::string_view bytes);

  // Sends everything queued (the last piece may be short).
  bool Flush();

  // The pause that stands between two pieces.
  bool Pause();

  // Whether the writing ended because the peer took no bytes for the
  // socket's send time-out.
  bool TimedOut() const { return timedOut_; }

 private:
  bool SendQueued(std::size_t keepBelow);
  bool SendAll(std::string_view bytes);

  const platform::SocketHandle fd_;
  const std::size_t pieceBytes_;
  const int pauseMs_;
  const StopSignal& stop_;
  std::string queue_;
  bool sentAny_ = false;
  bool failed_ = false;
  bool timedOut_ = false;
};

}  // namespace vantrel::devsim
