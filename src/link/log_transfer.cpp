// LOGGET, LOGDEL, and the fetched text turned into log-file lines.
#include "link/log_transfer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

#include "link/device_clock.h"
#include "link/exchange.h"
#include "link/log_line_writer.h"
#include "link/messages.h"
#include "model/units.h"

namespace vantrel::link {

namespace {

constexpr std::size_t kUsualRecordBytes = 32;  // "765244800,DI1 ON\r\n" is 18

// From this size of log text on, saving it uses a thread for the writing.
constexpr std::size_t kBackgroundWriteFrom = 4 * kLogFilePiece;

// The decimal digits from `first` on (up to `last`) as a number modulo 2^32
// in *value; returns the first byte after them. Eight digits at a time where
// it can (a record's time has nine or ten), as one multiplication chain per
// digit would cost more than the rest of the line.
const char* ReadDigits(const char* first, const char* last, DeviceTime* value) {
  DeviceTime number = 0;
  const char* p = first;
  if constexpr (std::endian::native == std::endian::little) {
    for (; last - p >= 8; p += 8) {
      std::uint64_t eight;
      std::memcpy(&eight, p, sizeof eight);
      // All eight are digits: each byte's high half is 3, and adding 6 keeps it 3.
      if (((eight & 0xF0F0F0F0F0F0F0F0u) |
           (((eight + 0x0606060606060606u) & 0xF0F0F0F0F0F0F0F0u) >> 4)) != 0x3333333333333333u) {
        break;
      }
      // Pairs, then fours, then the eight digits' value (the first digit is
      // the lowest byte).
      std::uint64_t digits = eight - 0x3030303030303030u;
      digits = digits * 10 + (digits >> 8);
      digits = ((digits & 0x000000FF000000FFu) * (100 + (1000000ull << 32)) +
                ((digits >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32))) >>
               32;
      number = number * 100000000u + static_cast<DeviceTime>(digits);
    }
  }
  for (; p < last && *p >= '0' && *p <= '9'; ++p) {
    number = number * 10u + static_cast<DeviceTime>(*p - '0');
  }
  *value = number;
  return p;
}

// atoi of a record's time field: an optional sign, then decimal digits up to
// the first other byte; 0 without digits. Taken modulo 2^32, so every device
// time up to 4294967295 reads as itself, and -1 as 4294967295.
DeviceTime RecordTime(std::string_view field) {
  const char* p = field.data();
  const char* const last = p + field.size();
  const bool negative = p < last && *p == '-';
  if (p < last && (*p == '+' || *p == '-')) {
    ++p;
  }
  DeviceTime value = 0;
  ReadDigits(p, last, &value);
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
      ExchangeCommand(context, 0, MakeLogGetRequest(logOffset, logCount), &logText,
                      ReplyTimeLimit::kEachReceive, onPiece, &endLinesFrom) == 0;
  if (received) {
    // Cut here, where the exchange tells where an END line can stand, so
    // that nobody searches the whole text again.
    CutLogText(logText, endLinesFrom);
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

void CutLogText(std::string& logText, std::size_t endLinesFrom) {
  constexpr std::string_view kEndLine = "END\r\n";
  if (std::string_view(logText).starts_with(kEndLine)) {
    logText.clear();
    return;
  }
  std::size_t p = logText.find("\r\nEND\r\n", endLinesFrom);
  if (p != std::string::npos) {
    logText.resize(p + 2);  // the line before END keeps its CR LF
  }
}

namespace {

// The end of the line that begins at `from`: its CR LF, or `last` for a last
// line without one. A lone CR or LF ends no line.
const char* LineEnd(const char* from, const char* last) {
  // A record's text is short: a look at its first bytes is cheaper than a call.
  const char* const near = from + std::min<std::size_t>(24, static_cast<std::size_t>(last - from));
  for (const char* cr = from; cr < near; ++cr) {
    if (*cr == '\r' && cr + 1 < last && cr[1] == '\n') {
      return cr;
    }
  }
  for (const char* cr = near; cr < last; ++cr) {
    cr = static_cast<const char*>(std::memchr(cr, '\r', static_cast<std::size_t>(last - cr)));
    if (cr == nullptr) {
      break;
    }
    if (cr + 1 < last && cr[1] == '\n') {
      return cr;
    }
  }
  return last;
}

// The comma of a record line that starts as a device writes it, with its
// time in plain digits right before the comma, and that time in *time (as
// RecordTime reads it). Null for any other line: the general rules read it.
const char* CommaAfterPlainTime(const char* line, const char* last, DeviceTime* time) {
  const char* p = ReadDigits(line, last, time);
  return p == line || p == last || *p != ',' ? nullptr : p;
}

std::string_view Between(const char* first, const char* last) {
  return std::string_view(first, static_cast<std::size_t>(last - first));
}

// model::TrimBlanks, called only when an end byte could be a blank: every
// blank byte is at most a space, so a text with both ends above it has
// nothing to trim.
std::string_view Trimmed(std::string_view text) {
  const bool plainEnds = !text.empty() && static_cast<unsigned char>(text.front()) > ' ' &&
                         static_cast<unsigned char>(text.back()) > ' ';
  return plainEnds ? text : model::TrimBlanks(text);
}

}  // namespace

bool WriteLogLines(std::string& logText, std::int32_t offsetHours, std::FILE* file) {
  // A large log is written by a thread of its own while the lines are made.
  LogLineWriter writer(file, logText.size() >= kBackgroundWriteFrom);
  DeviceTimeFormatter timeText(offsetHours);
  bool written = true;
  // Walks the text by position and empties it once at the end, so the work
  // stays linear in the size of the log.
  const char* line = logText.data();
  const char* const last = line + logText.size();
  while (line < last && written) {
    DeviceTime time = 0;
    const char* comma = CommaAfterPlainTime(line, last, &time);
    const char* end = nullptr;
    if (comma != nullptr) {
      end = LineEnd(comma + 1, last);
    } else {
      end = LineEnd(line, last);
      comma =
          static_cast<const char*>(std::memchr(line, ',', static_cast<std::size_t>(end - line)));
      if (comma != nullptr) {
        time = RecordTime(model::TrimBlanks(Between(line, comma)));
      }
    }
    // Empty lines and lines without a comma carry nothing.
    if (comma != nullptr) {
      written = writer.Line(timeText.Format(time), Trimmed(Between(comma + 1, end)));
    }
    line = end == last ? last : end + 2;
  }
  if (written) {
    written = writer.Finish();
  }
  logText.clear();
  return written;
}

}  // namespace vantrel::link
