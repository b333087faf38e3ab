// LOGGET, LOGDEL, and the fetched text turned into log-file lines.
#include "link/log_transfer.h"

#include <algorithm>
#include <string_view>

#include "link/exchange.h"
#include "link/log_line_writer.h"
#include "link/messages.h"
#include "link/reply_assembler.h"

namespace vantrel::link {

std::string MakeLogGetRequest(std::int32_t logOffset, std::int32_t logCount) {
  char request[64];
  std::snprintf(request, sizeof request, "LOGGET\r\n%d,%d\r\nEND\r\n\r\n",
                static_cast<int>(logOffset), static_cast<int>(logCount));
  return request;
}

void LogFetchProgress::Take(std::string_view piece) {
  if (const std::uint64_t ended = counter_.Take(piece)) {
    records_.fetch_add(static_cast<std::int64_t>(ended), std::memory_order_relaxed);
  }
}

void LogFetchProgress::End(bool textPosted) {
  textPosted_.store(textPosted, std::memory_order_release);
  ended_.store(true, std::memory_order_release);
}

void FetchLogWorker(LinkContext& context, std::int32_t logOffset, std::int32_t logCount,
                    LogFetchProgress* progress) {
  // This fetch's own buffer; the window's text is never touched from here.
  // It starts with room for every record asked for at a usual line length (no
  // more than the exchange ever collects), so a large log is not copied again
  // and again while it grows. Only the pages the reply touches cost memory.
  // Longer lines simply grow it further (ReplyAssembler::TakeChunk).
  std::string logText;
  if (logCount > 0) {
    const std::size_t records = std::min<std::size_t>(static_cast<std::size_t>(logCount),
                                                      kMaxExchangeReply / kUsualRecordBytes);
    ReserveReply(logText, records * kUsualRecordBytes);
  }
  ReceivedPieceObserver onPiece;
  if (progress != nullptr) {
    onPiece = [progress](std::string_view piece) { progress->Take(piece); };
  }
  // A large log legitimately takes longer than one receive time-out.
  std::size_t endLinesFrom = 0;
  const bool received =
      ExchangeCommand(context, ExchangeCompletion::kNone, MakeLogGetRequest(logOffset, logCount),
                      &logText, ReplyTimeLimit::kEachReceive, onPiece, &endLinesFrom) == 0;
  if (received) {
    // Cut here, where the exchange tells where an END line can stand, so
    // that nobody searches the whole text again.
    CutLogText(logText, endLinesFrom);
    context.PostResult(LogReceived{std::move(logText)});
  }
  if (progress != nullptr) {
    progress->End(received);
  }
}

bool DeleteDeviceLog(LinkContext& context) {
  return ExchangeCommand(context, ExchangeCompletion::kNone, "LOGDEL\r\nEND\r\n", nullptr,
                         ReplyTimeLimit::kWholeReply) == 0;
}

void CutLogText(std::string& logText, std::size_t endLinesFrom) {
  constexpr std::string_view kEndLine = "END\r\n";
  if (std::string_view(logText).starts_with(kEndLine)) {
    logText.clear();
    return;
  }
  std::size_t p = logText.find(kEndTerminator, endLinesFrom);
  if (p != std::string::npos) {
    logText.resize(p + 2);  // the line before END keeps its CR LF
  }
}

namespace {

// A log this large is shared by two threads: one makes lines while the
// other writes, and both make lines.
constexpr std::size_t kTwoThreadsFrom = 4 * kLogFilePiece;

}  // namespace

bool WriteLogLines(std::string& logText, std::int32_t offsetHours, std::FILE* file) {
  const bool written =
      WriteFileLines(logText, offsetHours, file, logText.size() >= kTwoThreadsFrom ? 2 : 1);
  logText.clear();
  return written;
}

}  // namespace vantrel::link
