#include "session.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <string>

#include "event_log.h"
#include "reply.h"
#include "reply_writer.h"
#include "request.h"

namespace vantrel::devsim {

namespace {

// A request is a few kilobytes at most; a peer that sends more is not the tool.
constexpr std::size_t kMaxRequestBytes = 256 * 1024;
// How long the end of a connection waits for the peer to close its side, so
// that unread request bytes never turn the close into a reset.
constexpr int kLingerMs = 1000;
constexpr std::size_t kRecordBlockBytes = 64 * 1024;

enum class Readable { kData, kClosed, kStopped, kTimedOut };

// Waits until fd has data or its peer has closed, a stop is asked or
// timeoutMs passes (negative: no limit).
Readable WaitReadable(int fd, const StopSignal& stop, int timeoutMs) {
  pollfd fds[2] = {{fd, POLLIN, 0}, {stop.fd(), POLLIN, 0}};
  const int r = poll(fds, 2, timeoutMs);
  if (r < 0) {
    return errno == EINTR ? Readable::kTimedOut : Readable::kClosed;
  }
  if (fds[1].revents != 0) {
    return Readable::kStopped;
  }
  if (r == 0) {
    return Readable::kTimedOut;
  }
  return Readable::kData;
}

// On success *received holds the request's bytes as they arrived.
bool ReadRequest(int fd, const StopSignal& stop, Console& console, Request* request,
                 std::string* received_out) {
  std::string& received = *received_out;
  char buffer[4096];
  while (true) {
    const Readable state = WaitReadable(fd, stop, -1);
    if (state == Readable::kStopped || state == Readable::kClosed) {
      return false;
    }
    if (state == Readable::kTimedOut) {
      continue;
    }
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      if (!received.empty()) {
        console.Err("connection closed before a whole request arrived (" +
                    std::to_string(received.size()) + " bytes: \"" +
                    Printable(received.substr(0, 80)) + "\")");
      }
      return false;
    }
    received.append(buffer, static_cast<std::size_t>(n));
    if (ParseRequest(received, request)) {
      return true;
    }
    if (received.size() > kMaxRequestBytes) {
      console.Err("request longer than " + std::to_string(kMaxRequestBytes) +
                  " bytes without its end; connection closed");
      return false;
    }
  }
}

// Reads and drops whatever the peer sends until it closes, a stop is asked or
// timeoutMs passes (negative: no limit).
void DrainUntilPeerCloses(int fd, const StopSignal& stop, int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  char buffer[4096];
  while (true) {
    int wait = -1;
    if (timeoutMs >= 0) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) {
        return;
      }
      wait = static_cast<int>(left);
    }
    const Readable state = WaitReadable(fd, stop, wait);
    if (state == Readable::kStopped || state == Readable::kClosed) {
      return;
    }
    if (state == Readable::kData) {
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n == 0 || (n < 0 && errno != EINTR)) {
        return;
      }
    }
  }
}

// The head and the record lines: everything of the reply before its terminator.
bool WriteReplyData(const Reply& reply, ReplyWriter& writer) {
  if (!writer.Write(reply.head)) {
    return false;
  }
  std::string block;
  for (std::uint64_t i = reply.firstRecord; i < reply.endRecord; ++i) {
    AppendLogRecordLine(i, &block);
    if (block.size() >= kRecordBlockBytes) {
      if (!writer.Write(block)) {
        return false;
      }
      block.clear();
    }
  }
  return writer.Write(block);
}

// More lines after the reply's data, as long as the peer takes them: further
// record lines for LOGGET, numbered filler lines otherwise.
void WriteEndlessLines(const Request& request, const Reply& reply, ReplyWriter& writer) {
  std::string block;
  for (std::uint64_t i = reply.endRecord;; ++i) {
    if (request.kind == RequestKind::kLogGet) {
      AppendLogRecordLine(i, &block);
    } else {
      block += "FILL" + std::to_string(i) + "\r\n";
    }
    if (block.size() >= kRecordBlockBytes) {
      if (!writer.Write(block)) {
        return;
      }
      block.clear();
    }
  }
}

void SetNoDelay(int fd) {
  const int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

}  // namespace

void RunSession(int fd, const DevsimOptions& options, DeviceState& state, Console& console,
                RequestRecord& record, const StopSignal& stop) {
  Request request;
  std::string received;
  if (!ReadRequest(fd, stop, console, &request, &received)) {
    return;
  }
  record.RecordTcp(received);
  const Reply reply = AnswerRequest(request, state, console);

  const bool faultApplies = !options.faultOn.has_value() || *options.faultOn == request.kind;
  const FaultMode fault = faultApplies ? options.fault : FaultMode::kNone;
  if (options.chunkBytes > 0 || fault == FaultMode::kSplitTerminator) {
    SetNoDelay(fd);
  }
  ReplyWriter writer(fd, options.chunkBytes, options.pieceDelayMs, stop);

  switch (fault) {
    case FaultMode::kNone:
      if (WriteReplyData(reply, writer)) {
        writer.Write(reply.terminator);
        writer.Flush();
      }
      break;
    case FaultMode::kSilent:
      // Keeps the connection open and answers nothing until the peer gives up.
      DrainUntilPeerCloses(fd, stop, -1);
      return;
    case FaultMode::kCloseEarly:
      if (WriteReplyData(reply, writer)) {
        writer.Flush();
      }
      break;
    case FaultMode::kCloseEmpty:
      break;
    case FaultMode::kEndless:
      if (WriteReplyData(reply, writer)) {
        WriteEndlessLines(request, reply, writer);
      }
      break;
    case FaultMode::kSplitTerminator: {
      // The first piece ends right after the terminator's first CR.
      const std::size_t split = reply.terminator.find('\r') + 1;
      if (WriteReplyData(reply, writer) && writer.Write(reply.terminator.substr(0, split)) &&
          writer.Flush() && writer.Pause() && writer.Write(reply.terminator.substr(split))) {
        writer.Flush();
      }
      break;
    }
  }
  shutdown(fd, SHUT_WR);
  DrainUntilPeerCloses(fd, stop, kLingerMs);
}

}  // namespace vantrel::devsim
