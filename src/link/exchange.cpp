// One request/reply exchange on a new TCP connection.
#include "link/exchange.h"

#include <chrono>
#include <memory>

#include "link/connection_start.h"
#include "link/device_address.h"
#include "link/messages.h"
#include "link/trace_log.h"

namespace vantrel::link {

namespace {

// Writes the whole request, looping on partial sends: a cut request would
// silently lose the operator's settings. A failed send is not reported here;
// it shows in the receive step as the device's silence or a receive failure.
void SendWhole(platform::SocketHandle s, const std::string& request) {
  std::size_t sent = 0;
  while (sent < request.size()) {
    long n = platform::Send(s, request.data() + sent, request.size() - sent);
    if (n <= 0) {
      return;
    }
    sent += static_cast<std::size_t>(n);
  }
}

enum class ReadOutcome { kComplete, kReceiveFailed, kEndedByDisconnect, kTooLarge };

// Gives each receive call of a whole-reply limit only the time that is left
// of it; each-receive limits keep the time-out set once before the request.
class ReplyClock {
 public:
  explicit ReplyClock(ReplyTimeLimit limit)
      : limit_(limit),
        deadline_(std::chrono::steady_clock::now() + std::chrono::milliseconds(kReceiveTimeoutMs)) {
  }

  // False when the whole reply's time is used up.
  bool SetNextReceiveTimeout(platform::SocketHandle s) const {
    if (limit_ == ReplyTimeLimit::kEachReceive) {
      return true;
    }
    auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      return false;
    }
    return platform::SetReceiveTimeout(s, static_cast<int>(left.count())) == 0;
  }

 private:
  ReplyTimeLimit limit_;
  std::chrono::steady_clock::time_point deadline_;
};

ReadOutcome ReadReply(LinkContext& context, std::uint64_t ticket, platform::SocketHandle s,
                      std::string* reply, const ReplyClock& clock,
                      const ReceivedPieceObserver& onPiece, std::size_t* endLinesFrom,
                      const ReplyDrain& drain) {
  ReplyAssembler assembler(reply, &drain);
  // Large receives, each taken as receives of kExchangeChunk bytes: one call
  // per 1023 bytes would cost more than the rest of the exchange. A call
  // waits as a small one does, the receive time-out at most for its first
  // byte, then returns what is queued. On the heap: 256 KiB is a large part
  // of a thread's stack (1 MiB on Windows).
  const std::unique_ptr<char[]> buffer(new char[kExchangeReceive]);
  for (;;) {
    if (!clock.SetNextReceiveTimeout(s)) {
      return ReadOutcome::kReceiveFailed;
    }
    long n = platform::Receive(s, buffer.get(), kExchangeReceive);
    if (context.SocketRecord().Ended(ticket)) {
      return ReadOutcome::kEndedByDisconnect;
    }
    if (n < 0) {
      return ReadOutcome::kReceiveFailed;
    }
    ReplyAssembler::Taken taken = ReplyAssembler::Taken::kComplete;  // n == 0: the device closed
    if (n > 0) {
      taken = assembler.TakeReceived(buffer.get(), static_cast<std::size_t>(n), onPiece);
    }
    if (taken == ReplyAssembler::Taken::kTooLarge) {
      return ReadOutcome::kTooLarge;
    }
    if (taken == ReplyAssembler::Taken::kComplete) {
      if (endLinesFrom != nullptr) {
        *endLinesFrom = assembler.EndLinesFrom();
      }
      return ReadOutcome::kComplete;
    }
  }
}

}  // namespace

std::int32_t ExchangeCommand(LinkContext& context, ExchangeCompletion completion,
                             const std::string& request, std::string* reply, ReplyTimeLimit limit,
                             const ReceivedPieceObserver& onPiece, std::size_t* endLinesFrom,
                             const ReplyDrain& drain) {
  // Failures are posted before the connection closes, successes after.
  ConnectionStart connection(context);
  StartFailure failure;
  if (!connection.CreateSocket(&failure) ||
      !connection.Connect(context.Ports().command, &failure)) {
    context.PostResult(ExchangeFailed{failure.code, failure.detail});
    return kExchangeFailure;
  }
  connection.MarkConnected();
  platform::SocketHandle s = connection.Socket();

  platform::SetReceiveTimeout(s, kReceiveTimeoutMs);
  SendWhole(s, request);
  ReplyClock clock(limit);  // from the request written

  switch (ReadReply(context, connection.Ticket(), s, reply, clock, onPiece, endLinesFrom, drain)) {
    case ReadOutcome::kComplete:
      break;
    case ReadOutcome::kTooLarge:
      // Not a time-out: the device sent more than any reply can hold.
      TraceLog(context, "受信データが上限 (%zu バイト) を超えました\r\n", kMaxExchangeReply);
      TraceLog(context, "通信失敗 err=%d\r\n", static_cast<int>(platform::kWsaENOBUFS));
      context.PostResult(ExchangeFailed{kFailCommunication, platform::kWsaENOBUFS});
      return kExchangeFailure;
    case ReadOutcome::kEndedByDisconnect:
    case ReadOutcome::kReceiveFailed:
      TraceLog(context, "受信タイムアウト\r\n");
      context.PostResult(ExchangeFailed{kFailCommunication, platform::kWsaETIMEDOUT});
      return kExchangeFailure;
  }

  connection.Close();
  switch (completion) {
    case ExchangeCompletion::kNone:
      break;
    case ExchangeCompletion::kSettingsWritten:
      context.PostResult(SettingsWritten{});
      break;
    case ExchangeCompletion::kClockReadDone:
      context.PostResult(ClockReadDone{});
      break;
  }
  return 0;
}

}  // namespace vantrel::link
