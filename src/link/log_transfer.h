// The device's event log: fetching a range of records (LOGGET), deleting the
// log (LOGDEL), and turning the fetched text into the lines of a log file.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "link/link_context.h"
#include "link/record_line_count.h"

namespace vantrel::link {

// "LOGGET\r\n%d,%d\r\nEND\r\n\r\n" with the offset and the count.
std::string MakeLogGetRequest(std::int32_t logOffset, std::int32_t logCount);

// How far a running fetch has come: the fetch's worker writes it, the
// window's thread reads it at any time.
class LogFetchProgress {
 public:
  // Records received so far: lines with a comma, counted at their CR LF.
  std::int64_t RecordsReceived() const { return records_.load(std::memory_order_relaxed); }
  // The worker is done; TextPosted() tells whether LogReceived went out.
  bool Ended() const { return ended_.load(std::memory_order_acquire); }
  bool TextPosted() const { return textPosted_.load(std::memory_order_acquire); }

  // The worker's side.
  void Take(std::string_view piece);
  void End(bool textPosted);

 private:
  std::atomic<std::int64_t> records_{0};
  std::atomic<bool> ended_{false};
  std::atomic<bool> textPosted_{false};
  RecordLineCounter counter_;
};

// Fetches records logOffset onwards, logCount of them. Runs on a worker thread
// of its own. The received text belongs to this fetch alone and goes to the
// window as LogReceived, so neither a second fetch
// nor a disconnect can touch it before the window has it. The text arrives
// already cut by CutLogText (a second cut changes nothing). On failure the
// exchange posts ExchangeFailed and no text follows. progress, when
// given, follows the reply as it arrives and is ended last: what the fetch
// came to is told by the result it posted, and by progress.
void FetchLogWorker(LinkContext& context, std::int32_t logOffset, std::int32_t logCount,
                    LogFetchProgress* progress = nullptr);

// Sends LOGDEL on the calling thread (the window's); the reply is not read,
// and waited for one receive time-out at most. Returns true when the
// exchange succeeded; a failure is posted as ExchangeFailed.
bool DeleteDeviceLog(LinkContext& context);

// Drops everything from the first line that is exactly END onwards: END at
// the very start or right after a CR LF. A record whose text merely ends in
// END (5,BACKEND) is kept whole. endLinesFrom: where an END line after a CR LF
// can first begin, when that is known (ReplyAssembler::EndLinesFrom), so that
// only the rest of the text is searched.
void CutLogText(std::string& logText, std::size_t endLinesFrom = 0);

// FetchLogWorker reserves this much room per record asked for: a usual
// record line ("765244800,DI1 ON\r\n") is 18 bytes. Longer lines simply grow
// the reply further.
inline constexpr std::size_t kUsualRecordBytes = 32;

// WriteLogLines takes the log text in segments of about this size and hands
// the file each segment's lines in one call (about one and a half times this
// for usual records): one write call per line would cost more than making
// the lines.
inline constexpr std::size_t kLogFilePiece = std::size_t{256} * 1024;

// Writes one file line per record of logText: the record's time by
// FormatDeviceTime(time, 0, offsetHours), one space, its text trimmed of
// space, tab, CR, LF, VT and FF, then CR LF; bytes unchanged. `file` is open
// in binary mode. Returns false when a write fails, with errno telling why;
// the writing stops at that piece of lines. logText is empty afterwards
// either way.
bool WriteLogLines(std::string& logText, std::int32_t offsetHours, std::FILE* file);

}  // namespace vantrel::link
