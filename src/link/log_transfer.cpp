// LOGGET, LOGDEL, and the fetched text turned into log-file lines.
#include "link/log_transfer.h"

#include <algorithm>
#include <string_view>

#include "link/device_clock.h"
#include "link/exchange.h"
#include "link/messages.h"
#include "model/units.h"
#include "platform/memory.h"

namespace vantrel::link {

namespace {

constexpr std::size_t kUsualRecordBytes = 32;                // "765244800,DI1 ON\r\n" is 18
constexpr std::size_t kReserveRecords = 2u * 1024u * 1024u;  // at most 64 MiB up front

// The six single-byte white-space characters; no other byte is one (the
// ideographic space of a device text stays).
// atoi of a record's time field: an optional sign, then decimal digits up to
// the first other byte; 0 without digits. Taken modulo 2^32, so every device
// time up to 4294967295 reads as itself, and -1 as 4294967295.
DeviceTime RecordTime(std::string_view field) {
  std::size_t i = 0;
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
    negative = field[i] == '-';
    ++i;
  }
  std::uint32_t value = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
    value = value * 10u + static_cast<std::uint32_t>(field[i] - '0');
  }
  return negative ? 0u - value : value;
}

}  // namespace

std::string MakeLogGetRequest(std::int32_t logOffset, std::int32_t logCount) {
  char request[64];
  std::snprintf(request, sizeof request, "LOGGET\r\n%d,%d\r\nEND\r\n\r\n",
                static_cast<int>(logOffset), static_cast<int>(logCount));
  return request;
}

void LogFetchProgress::Take(std::string_view piece) {
  std::int64_t ended = 0;
  for (char c : piece) {
    if (c == '\n' && lastWasCr_) {
      ended += lineHasComma_ ? 1 : 0;
      lineHasComma_ = false;
    } else if (c == ',') {
      lineHasComma_ = true;
    }
    lastWasCr_ = c == '\r';
  }
  if (ended != 0) {
    records_.fetch_add(ended, std::memory_order_relaxed);
  }
}

void LogFetchProgress::End(bool textPosted) {
  textPosted_.store(textPosted, std::memory_order_release);
  ended_.store(true, std::memory_order_release);
}

std::int32_t FetchLogWorker(LinkContext& context, std::int32_t logOffset, std::int32_t logCount,
                            LogFetchProgress* progress) {
  // This fetch's own buffer; the window's text is never touched from here.
  // It starts with room for the records asked for at a usual line length, so
  // that a large log is not copied again and again while it grows (and does
  // not hold up to three times its size while it does). Longer lines or a
  // larger log simply grow it further.
  std::string logText;
  if (logCount > 0) {
    logText.reserve(std::min<std::size_t>(static_cast<std::size_t>(logCount), kReserveRecords) *
                    kUsualRecordBytes);
    platform::AdviseLargeBuffer(logText.data(), logText.capacity());
  }
  ReceivedPieceObserver onPiece;
  if (progress != nullptr) {
    onPiece = [progress](std::string_view piece) { progress->Take(piece); };
  }
  // A large log legitimately takes longer than one receive time-out.
  const bool received = ExchangeCommand(context, 0, MakeLogGetRequest(logOffset, logCount),
                                        &logText, ReplyTimeLimit::kEachReceive, onPiece) == 0;
  if (received) {
    context.PostMessageWithText(WM_LOG_RECEIVED, 1, 0, std::move(logText));
  }
  if (progress != nullptr) {
    progress->End(received);
  }
  return 0;
}

bool DeleteDeviceLog(LinkContext& context) {
  return ExchangeCommand(context, 0, "LOGDEL\r\nEND\r\n", nullptr, ReplyTimeLimit::kWholeReply) ==
         0;
}

void CutLogText(std::string& logText) {
  constexpr std::string_view kEndLine = "END\r\n";
  if (std::string_view(logText).starts_with(kEndLine)) {
    logText.clear();
    return;
  }
  std::size_t p = logText.find("\r\nEND\r\n");
  if (p != std::string::npos) {
    logText.resize(p + 2);  // the line before END keeps its CR LF
  }
}

namespace {

// Collects file lines and hands them to the file in large pieces: one write
// call per line costs more than the formatting itself for a large log.
class LineWriter {
 public:
  explicit LineWriter(std::FILE* file) : file_(file) { buffer_.reserve(kPiece); }

  bool Write(std::string_view time, std::string_view text) {
    buffer_.append(time);
    buffer_ += ' ';
    buffer_.append(text);
    buffer_ += "\r\n";
    return buffer_.size() < kPiece || Flush();
  }

  // A buffered line only fails when it reaches the file.
  bool Flush() {
    bool ok = std::fwrite(buffer_.data(), 1, buffer_.size(), file_) == buffer_.size();
    buffer_.clear();
    return ok && std::fflush(file_) == 0;
  }

 private:
  static constexpr std::size_t kPiece = 256 * 1024;
  std::FILE* file_;
  std::string buffer_;
};

}  // namespace

bool WriteLogLines(std::string& logText, std::int32_t offsetHours, std::FILE* file) {
  const std::string_view text(logText);
  LineWriter writer(file);
  DeviceTimeFormatter timeText(offsetHours);
  bool written = true;
  // Walks the text by position and empties it once at the end, so the work
  // stays linear in the size of the log.
  for (std::size_t pos = 0; pos < text.size() && written;) {
    std::size_t end = text.find("\r\n", pos);
    std::string_view line =
        text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    pos = end == std::string_view::npos ? text.size() : end + 2;

    std::size_t comma = line.find(',');
    if (comma == std::string_view::npos) {
      continue;  // empty lines and lines without a comma carry nothing
    }
    DeviceTime time = RecordTime(model::TrimBlanks(line.substr(0, comma)));
    written = writer.Write(timeText.Format(time), model::TrimBlanks(line.substr(comma + 1)));
  }
  if (written) {
    written = writer.Flush();
  }
  logText.clear();
  return written;
}

}  // namespace vantrel::link
