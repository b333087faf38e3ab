// The device operations of the window, one unit at a time, each on a fresh
// link context and on the calling thread. Each returns the failure the link
// reported, or nothing on success.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cli/cli_link.h"
#include "link/device_clock.h"
#include "link/log_text_stream.h"
#include "link/reply_assembler.h"
#include "model/param_block.h"

namespace vantrel::cli {

using MaybeFailure = std::optional<LinkFailure>;

// The connect sequence with the pairs applied to a fresh block, as the window
// starts a connect (capabilities and log count cleared).
MaybeFailure ReadUnitSettings(const std::string& address, model::ParamBlock* block);

// The checks the window's connect makes before any other operation: the
// connect sequence must end connected (a unit in BASIC mode or of a model
// without a row fails as it would there). The commands that send something
// else first make them, so they never reach a unit the window would refuse.
MaybeFailure CheckUnitUsable(const std::string& address);

// The settings write: sends the composed message, wants no reply.
MaybeFailure WriteUnitSettings(const std::string& address, const std::string& message);

MaybeFailure ReadUnitClock(const std::string& address, link::DeviceClock* clock);

// Sends the clock-set datagram to UDP clockSetPort of the unit's host. False
// with the link's trace line in *trace.
bool SendUnitClockSet(const std::string& address, std::uint16_t clockSetPort,
                      const std::string& payload, std::string* trace);

// The detail of a receive time-out (WSAETIMEDOUT), given when the unit's
// deadline has passed.
inline constexpr std::intptr_t kTimedOut = 10060;

// Follows a reply as it arrives and tells whether its first terminator line
// was END ("\r\nEND\r\n"), not OK, nor none at all (the unit closed), and
// how many bytes that are no blanks (space, tab, CR, LF) came after the END
// line in the piece that held it (the exchange reads no further piece).
class EndLineWatch {
 public:
  void Take(std::string_view piece);
  bool EndLineSeen() const { return endLineSeen_; }
  std::uint64_t BytesAfterEnd() const { return bytesAfterEnd_; }

 private:
  std::string tail_;  // the last bytes of the pieces so far
  bool over_ = false;
  bool endLineSeen_ = false;
  std::uint64_t bytesAfterEnd_ = 0;
};

// A fetched log, handed on as it arrived: whether the reply had its END
// line, and how long the cut text was (its records are counted by whoever
// makes their lines of the runs).
struct FetchedLog {
  bool endLineSeen = false;
  std::uint64_t bytesAfterEnd = 0;  // see EndLineWatch
  std::uint64_t bytes = 0;          // of the text cut at END
  bool linesRefused = false;        // `lines` returned false once; the rest was dropped
};

// LOGGET of records offset.., count of them. The text, cut at its END line,
// goes to `lines` in runs of whole lines while the reply arrives (see
// link::LogTextStream), so the log is never held whole. onPiece sees the
// reply as it arrives.
MaybeFailure FetchUnitLog(const std::string& address, std::int32_t offset, std::int32_t count,
                          const link::LogTextStream::Lines& lines, FetchedLog* log,
                          const link::ReceivedPieceObserver& onPiece = {});

MaybeFailure DeleteUnitLog(const std::string& address);

MaybeFailure BuzzUnit(const std::string& address);

}  // namespace vantrel::cli
