// One request/reply exchange with the device on a new TCP connection.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "link/link_context.h"
#include "link/reply_assembler.h"

namespace vantrel::link {

inline constexpr int kReceiveTimeoutMs = 5000;
// The most one receive call of an exchange asks for. What it returns is taken
// as consecutive receives of kExchangeChunk bytes (ReplyAssembler::TakeReceived).
inline constexpr std::size_t kExchangeReceive = std::size_t{256} * 1024;

// Result of a failed ExchangeCommand (E_FAIL, negative as a signed 32-bit value).
inline constexpr std::int32_t kExchangeFailure = static_cast<std::int32_t>(0x80004005u);

// What a successful exchange posts: nothing, or its operation's completion.
enum class ExchangeCompletion {
  kNone,
  kSettingsWritten,  // SettingsWritten
  kClockReadDone,    // ClockReadDone
};

// How long an exchange waits for its reply.
enum class ReplyTimeLimit {
  // kReceiveTimeoutMs for the whole reply, counted from the request written.
  // For the exchanges on the window's thread: a device that trickles its
  // reply must not freeze the window for longer than that.
  kWholeReply,
  // kReceiveTimeoutMs for each receive call, however long the whole reply
  // takes. For the workers' exchanges: a large log takes its time.
  kEachReceive,
};

// One exchange. reply, when given, collects the reply (appended to what it
// holds); onPiece, when given, sees each received piece first. Returns 0, or
// kExchangeFailure after posting ExchangeFailed. On success posts the
// completion unless it is kNone, and sets *endLinesFrom, when
// given, to ReplyAssembler::EndLinesFrom() of the reply. drain, when given,
// takes the reply's settled front as it arrives; *reply then holds only what
// it left, and the reply cap counts every byte. The caller names its
// time limit (the window's thread: kWholeReply); a reply that runs past it
// fails as a receive time-out (code 4, 10060).
std::int32_t ExchangeCommand(LinkContext& context, ExchangeCompletion completion,
                             const std::string& request, std::string* reply, ReplyTimeLimit limit,
                             const ReceivedPieceObserver& onPiece = {},
                             std::size_t* endLinesFrom = nullptr, const ReplyDrain& drain = {});

}  // namespace vantrel::link
