#include "session.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "event_log.h"
#include "reply.h"
#include "reply_writer.h"
#include "request.h"

namespace vantrel::devsim {

namespace {

using platform::SocketHandle;

// A request is a few kilobytes at most; a peer that sends more is not the tool.
constexpr std::size_t kMaxRequestBytes = std::size_t{256} * 1024;
// How long the end of a connection waits for the peer to close its side, so
// that unread request bytes never turn the close into a reset.
constexpr int kLingerMs = 1000;
constexpr std::size_t kRecordBlockBytes = std::size_t{64} * 1024;

enum class Readable { kData, kClosed, kStopped, kTimedOut };

// Waits until fd has data or its peer has closed, a stop is asked or
// timeoutMs passes (negative: no limit).
Readable WaitReadable(SocketHandle fd, const StopSignal& stop, int timeoutMs) {
  const SocketHandle waited[2] = {fd, stop.handle()};
  bool ready[2] = {false, false};
  const int r = platform::WaitReadable(waited, ready, 2, timeoutMs);
  if (r < 0) {
    return Readable::kClosed;
  }
  if (ready[1]) {
    return Readable::kStopped;
  }
  if (r == 0) {
    return Readable::kTimedOut;  // also a signal that cut the wait short
  }
  return Readable::kData;
}

// Milliseconds from now to deadline, for a wait; -1 when there is no deadline.
int MillisecondsLeft(const std::optional<std::chrono::steady_clock::time_point>& deadline) {
  if (!deadline.has_value()) {
    return -1;
  }
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
  return static_cast<int>(std::max<std::int64_t>(left.count(), 0));
}

std::optional<std::chrono::steady_clock::time_point> DeadlineIn(int timeoutMs) {
  if (timeoutMs <= 0) {
    return std::nullopt;
  }
  return std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
}

// Reads until the request is whole; then *received holds the request's bytes
// as they arrived. Ends the connection when the peer closes, a stop is asked,
// the request grows past its cap, or the peer sends nothing for idleTimeoutMs.
bool ReadRequest(SocketHandle fd, const StopSignal& stop, Console& console, int idleTimeoutMs,
                 Request* request, std::string* received) {
  RequestReader reader;
  char buffer[4096];
  auto idleDeadline = DeadlineIn(idleTimeoutMs);
  while (true) {
    const int wait = MillisecondsLeft(idleDeadline);
    if (wait == 0) {
      console.Err("no whole request after " + std::to_string(idleTimeoutMs) + " ms without data (" +
                  std::to_string(reader.received().size()) + " bytes); connection closed");
      return false;
    }
    const Readable state = WaitReadable(fd, stop, wait);
    if (state == Readable::kStopped || state == Readable::kClosed) {
      return false;
    }
    if (state == Readable::kTimedOut) {
      continue;  // the deadline, or an interrupted wait
    }
    const long n = platform::Receive(fd, buffer, sizeof buffer);
    if (n <= 0) {
      const std::string& partial = reader.received();
      if (!partial.empty()) {
        console.Err("connection closed before a whole request arrived (" +
                    std::to_string(partial.size()) + " bytes: \"" +
                    Printable(partial.substr(0, 80)) + "\")");
      }
      return false;
    }
    idleDeadline = DeadlineIn(idleTimeoutMs);
    if (reader.Add(std::string_view(buffer, static_cast<std::size_t>(n)))) {
      *request = reader.request();
      *received = reader.received();
      return true;
    }
    if (reader.received().size() > kMaxRequestBytes) {
      console.Err("request longer than " + std::to_string(kMaxRequestBytes) +
                  " bytes without its end; connection closed");
      return false;
    }
  }
}

// Reads and drops whatever the peer sends until it closes, a stop is asked or
// timeoutMs passes (0: no limit). True when the time ran out.
bool DrainUntilPeerCloses(SocketHandle fd, const StopSignal& stop, int timeoutMs) {
  const auto deadline = DeadlineIn(timeoutMs);
  char buffer[4096];
  while (true) {
    const int wait = MillisecondsLeft(deadline);
    if (wait == 0) {
      return true;
    }
    const Readable state = WaitReadable(fd, stop, wait);
    if (state == Readable::kStopped || state == Readable::kClosed) {
      return false;
    }
    if (state == Readable::kData) {
      if (platform::Receive(fd, buffer, sizeof buffer) <= 0) {
        return false;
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

}  // namespace

void RunSession(SocketHandle fd, const DevsimOptions& options, DeviceState& state, Console& console,
                RequestRecord& record, const StopSignal& stop) {
  Request request;
  std::string received;
  if (!ReadRequest(fd, stop, console, options.idleTimeoutMs, &request, &received)) {
    return;
  }
  record.RecordTcp(received);
  platform::SetSendTimeout(fd, options.sendTimeoutMs);
  const Reply reply = AnswerRequest(request, state, console);

  // --fault-on limits the pieces of --chunk and --trickle as well.
  const bool faultApplies = !options.faultOn.has_value() || *options.faultOn == request.kind;
  const FaultMode fault = faultApplies ? options.fault : FaultMode::kNone;
  const int pieceBytes = faultApplies ? options.chunkBytes : 0;
  if (pieceBytes > 0 || fault == FaultMode::kSplitTerminator) {
    platform::SetNoDelay(fd);
  }
  ReplyWriter writer(fd, pieceBytes, options.pieceDelayMs, stop);

  switch (fault) {
    case FaultMode::kNone:
      if (WriteReplyData(reply, writer)) {
        writer.Write(reply.terminator);
        writer.Flush();
      }
      break;
    case FaultMode::kSilent:
      // Keeps the connection open and answers nothing until the peer gives
      // up, or has sent nothing for the idle time-out.
      if (DrainUntilPeerCloses(fd, stop, options.idleTimeoutMs)) {
        console.Err("silent reply held open for " + std::to_string(options.idleTimeoutMs) +
                    " ms (the idle time-out); connection closed");
      }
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
  if (writer.TimedOut()) {
    console.Err("peer took no reply bytes for " + std::to_string(options.sendTimeoutMs) +
                " ms; connection closed");
    return;  // a linger would wait on the same peer
  }
  platform::ShutdownSending(fd);
  DrainUntilPeerCloses(fd, stop, kLingerMs);
}

}  // namespace vantrel::devsim
