#include "cli/unit_operations.h"

#include <algorithm>

#include "link/buzzer_test.h"
#include "link/clock_set.h"
#include "link/connect_sequence.h"
#include "link/device_clock.h"
#include "link/exchange.h"
#include "link/log_transfer.h"
#include "link/messages.h"
#include "link/reply_assembler.h"
#include "link/settings_write.h"
#include "model/apply_param.h"

namespace vantrel::cli {

namespace {

// Once the unit's deadline has passed no exchange starts: the operation
// fails as a receive time-out would.
MaybeFailure DeadlinePassed() {
  const UnitDeadline* deadline = UnitDeadline::Current();
  if (deadline != nullptr && deadline->Passed()) {
    return LinkFailure{LinkFailure::Kind::kExchange, link::kFailCommunication, kTimedOut};
  }
  return std::nullopt;
}

// The link's outcome; an operation whose socket the deadline shut down
// failed whatever it read, as a receive time-out.
MaybeFailure Outcome(const CliLink& context) {
  if (context.Failure()) {
    return context.Failure();
  }
  const UnitDeadline* deadline = UnitDeadline::Current();
  if (deadline != nullptr && deadline->Interrupted()) {
    return LinkFailure{LinkFailure::Kind::kExchange, link::kFailCommunication, kTimedOut};
  }
  return std::nullopt;
}

// Where `pattern` first begins in tail + piece (npos when nowhere), without
// joining them: a match that reaches into the tail ends within the piece's
// first pattern-size bytes, so only those are joined to it. searchPiece:
// whether the piece may hold one at all (most pieces of a log do not).
std::size_t FindAcross(std::string_view tail, std::string_view piece, std::string_view pattern,
                       bool searchPiece) {
  std::string junction(tail);
  junction.append(piece.substr(0, pattern.size()));
  const std::size_t near = junction.find(pattern);
  if (near != std::string::npos) {
    return near;
  }
  const std::size_t found = searchPiece ? piece.find(pattern) : std::string_view::npos;
  return found == std::string_view::npos ? std::string::npos : tail.size() + found;
}

}  // namespace

void EndLineWatch::Take(std::string_view piece) {
  if (over_) {
    return;
  }
  // A terminator may be split across pieces: the last bytes of the piece
  // before are searched again with this one.
  // A search that stops at every line break would cost more than the
  // receive: the piece is searched only when it may hold a terminator.
  const bool searchPiece = link::MayHoldTerminator(piece);
  const std::size_t end = FindAcross(tail_, piece, link::kEndTerminator, searchPiece);
  const std::size_t ok = FindAcross(tail_, piece, link::kOkTerminator, searchPiece);
  if (end != std::string::npos || ok != std::string::npos) {
    over_ = true;
    endLineSeen_ = end < ok;  // the first terminator ends the reply
    if (endLineSeen_) {
      // The terminator ends within this piece.
      const std::size_t after = end + link::kEndTerminator.size() - tail_.size();
      for (const char c : piece.substr(std::min(after, piece.size()))) {
        bytesAfterEnd_ += c != ' ' && c != '\t' && c != '\r' && c != '\n';
      }
    }
    return;
  }
  constexpr std::size_t kKept = link::kOkTerminator.size();
  if (piece.size() >= kKept) {
    tail_.assign(piece.substr(piece.size() - kKept));
  } else {
    tail_.append(piece);
    tail_.erase(0, tail_.size() - std::min(tail_.size(), kKept));
  }
}

MaybeFailure ReadUnitSettings(const std::string& address, model::ParamBlock* block) {
  if (MaybeFailure failure = DeadlinePassed()) {
    return failure;
  }
  CliLink context(address);
  *block = model::ParamBlock{};
  link::NewOldState newOldState = -1;
  link::ConnectWorker(context, model::MakeParamApplier(*block, newOldState), newOldState);
  return Outcome(context);
}

MaybeFailure CheckUnitUsable(const std::string& address) {
  model::ParamBlock unused;
  return ReadUnitSettings(address, &unused);
}

MaybeFailure WriteUnitSettings(const std::string& address, const std::string& message) {
  if (MaybeFailure failure = DeadlinePassed()) {
    return failure;
  }
  CliLink context(address);
  link::SettingsWriteWorker(context, message);
  return Outcome(context);
}

MaybeFailure ReadUnitClock(const std::string& address, link::DeviceClock* clock) {
  if (MaybeFailure failure = DeadlinePassed()) {
    return failure;
  }
  CliLink context(address);
  link::ReadDeviceClock(context, *clock);
  return Outcome(context);
}

bool SendUnitClockSet(const std::string& address, std::uint16_t clockSetPort,
                      const std::string& payload, std::string* trace) {
  CliLink context(address, clockSetPort);
  const bool sent = link::SendClockSetDatagram(context, payload);
  *trace = context.Trace();
  return sent;
}

MaybeFailure FetchUnitLog(const std::string& address, std::int32_t offset, std::int32_t count,
                          const link::LogTextStream::Lines& lines, FetchedLog* log,
                          const link::ReceivedPieceObserver& onPiece) {
  *log = FetchedLog{};
  if (MaybeFailure failure = DeadlinePassed()) {
    return failure;
  }
  // The window's fetch, with two things changed: the text is handed on as
  // it arrives instead of collected, and whether the reply ended with its
  // END line is kept. The exchange takes the terminator line out of the
  // text, so the pieces are watched as they arrive.
  CliLink context(address);
  EndLineWatch watch;
  const link::ReceivedPieceObserver observe = [&](std::string_view piece) {
    watch.Take(piece);
    if (onPiece) {
      onPiece(piece);
    }
  };
  link::LogTextStream stream(lines);
  const link::ReplyDrain drain = [&](std::string_view settled) { return stream.Drain(settled); };
  // Room for a run and the pieces that arrive while it gathers: the reply
  // never grows past that unless a line is longer than a run.
  std::string rest;
  link::ReserveReply(rest, 2 * link::kLogStreamRun);
  std::size_t endLinesFrom = 0;
  if (link::ExchangeCommand(
          context, link::ExchangeCompletion::kNone, link::MakeLogGetRequest(offset, count), &rest,
          link::ReplyTimeLimit::kEachReceive, observe, &endLinesFrom, drain) != 0) {
    return Outcome(context);
  }
  stream.Finish(rest, endLinesFrom);
  log->endLineSeen = watch.EndLineSeen();
  log->bytesAfterEnd = watch.BytesAfterEnd();
  log->bytes = stream.Bytes();
  log->linesRefused = stream.Failed();
  return Outcome(context);
}

MaybeFailure DeleteUnitLog(const std::string& address) {
  if (MaybeFailure failure = DeadlinePassed()) {
    return failure;
  }
  CliLink context(address);
  link::DeleteDeviceLog(context);
  return Outcome(context);
}

MaybeFailure BuzzUnit(const std::string& address) {
  if (MaybeFailure failure = DeadlinePassed()) {
    return failure;
  }
  CliLink context(address);
  link::SendBuzzerTest(context);
  return Outcome(context);
}

}  // namespace vantrel::cli
