#include "link/log_line_writer.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "link/byte_mask.h"
#include "link/device_clock.h"
#include "link/log_transfer.h"
#include "model/units.h"

namespace vantrel::link {

namespace {

// The decimal digits from `first` on (up to `last`) as a number modulo 2^32
// in *value; returns the first byte after them. Eight digits at a time where
// it can (a record's time has nine or ten), as one multiplication chain per
// digit would cost more than the rest of the line.
inline const char* ReadDigits(const char* first, const char* last, DeviceTime* value) {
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

// The CR of every CR LF in [first, last), in order: the ends of the lines
// there (a lone CR or LF ends no line). Taken from masks of 64 bytes at a
// time, so that finding a line's end waits neither for a search from the
// line's start nor for a branch per byte.
class CrLfScan {
 public:
  CrLfScan(const char* first, const char* last) : block_(first), last_(last) { Load(); }

  // The next CR LF's CR, or `last` once none is left.
  const char* Next() {
    while (crlf_ == 0) {
      if (static_cast<std::size_t>(last_ - block_) <= kMaskBlock) {
        return last_;
      }
      block_ += kMaskBlock;
      Load();
    }
    const char* cr = block_ + std::countr_zero(crlf_);
    crlf_ &= crlf_ - 1;
    return cr;
  }

 private:
  void Load() {
    const std::size_t n = std::min(kMaskBlock, static_cast<std::size_t>(last_ - block_));
    char padding[kMaskBlock];
    const char* const bytes = WholeBlock(block_, n, padding);
    const std::uint64_t cr = ByteMask(bytes, '\r');
    crlf_ = cr & (ByteMask(bytes, '\n') >> 1);
    // A CR on the block's last byte, its LF the next block's first.
    if (n == kMaskBlock && last_ - block_ > static_cast<std::ptrdiff_t>(kMaskBlock) &&
        block_[kMaskBlock] == '\n') {
      crlf_ |= cr & (std::uint64_t{1} << (kMaskBlock - 1));
    }
  }

  const char* block_;  // the block the mask is of
  const char* const last_;
  std::uint64_t crlf_ = 0;  // the CRs of the block's CR LFs not yet taken
};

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

// A segment's file lines, in a buffer kept from one segment to the next.
class LineBuffer {
 public:
  void Clear() { used_ = 0; }
  const char* data() const { return data_.get(); }
  std::size_t size() const { return used_; }

  // Where up to `room` more bytes can be written; Commit takes them.
  char* Room(std::size_t room) {
    if (room > capacity_ - used_) {
      Grow(room);
    }
    return data_.get() + used_;
  }
  void Commit(const char* end) { used_ = static_cast<std::size_t>(end - data_.get()); }

 private:
  void Grow(std::size_t room) {
    const std::size_t capacity = std::max({2 * capacity_, used_ + room, 2 * kLogFilePiece});
    auto data = std::make_unique_for_overwrite<char[]>(capacity);
    if (used_ != 0) {
      std::memcpy(data.get(), data_.get(), used_);
    }
    data_ = std::move(data);
    capacity_ = capacity;
  }

  std::unique_ptr<char[]> data_;
  std::size_t used_ = 0;
  std::size_t capacity_ = 0;
};

// The file lines of the whole lines in [line, last) appended to `lines`;
// the log's text goes on to textEnd. Returns how many lines it made: the
// records, counted here as nowhere else.
std::uint64_t MakeFileLines(const char* line, const char* const last, const char* const textEnd,
                            DeviceTimeFormatter& timeText, LineBuffer& lines) {
  std::uint64_t made = 0;
  CrLfScan lineEnds(line, last);
  while (line < last) {
    // Every CR LF ends a line: the next one ends this line.
    const char* const end = lineEnds.Next();
    DeviceTime time = 0;
    const char* comma = CommaAfterPlainTime(line, end, &time);
    if (comma == nullptr) {
      comma =
          static_cast<const char*>(std::memchr(line, ',', static_cast<std::size_t>(end - line)));
      if (comma != nullptr) {
        time = RecordTime(model::TrimBlanks(Between(line, comma)));
      }
    }
    // Empty lines and lines without a comma carry nothing.
    if (comma != nullptr) {
      const std::string_view text = Trimmed(Between(comma + 1, end));
      char* out = lines.Room(kDeviceTimeTextSize + 1 + std::max<std::size_t>(text.size(), 16) + 2);
      out = timeText.FormatTo(time, out);
      *out++ = ' ';
      // A short text (most are) as one 16-byte copy where the log has the
      // bytes to read: cheaper than a call. Room is there for it.
      if (text.size() <= 16 && textEnd - text.data() >= 16) {
        std::memcpy(out, text.data(), 16);
      } else {
        std::memcpy(out, text.data(), text.size());
      }
      out += text.size();
      out[0] = '\r';
      out[1] = '\n';
      lines.Commit(out + 2);
      ++made;
    }
    line = end == last ? last : end + 2;
  }
  return made;
}

// Where each segment of the text ends: about kLogFilePiece bytes after the
// one before, just after a CR LF (every CR LF ends a line), or at the end.
std::vector<std::size_t> SegmentEnds(std::string_view text) {
  std::vector<std::size_t> ends;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.size();
    if (text.size() - from > kLogFilePiece) {
      const std::size_t crlf = text.find("\r\n", from + kLogFilePiece);
      end = crlf == std::string_view::npos ? text.size() : crlf + 2;
    }
    ends.push_back(end);
    from = end;
  }
  return ends;
}

// The order in which segments reach the file, and the first failed write.
class WriteTurns {
 public:
  // Waits until every segment before `segment` is written. False when a
  // write failed meanwhile: nothing more is written.
  bool WaitFor(std::size_t segment) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return written_ == segment || failed_; });
    return !failed_;
  }

  // After the write of `segment` (its `records` lines), whose turn it was.
  void Written(bool written, int error, std::uint64_t records) {
    {
      std::lock_guard lock(mutex_);
      if (!written) {
        failed_ = true;
        error_ = error;
      } else {
        records_ += records;
      }
      ++written_;
    }
    changed_.notify_all();
  }

  // Whether a write failed, and its errno in *error.
  bool Failed(int* error) {
    std::lock_guard lock(mutex_);
    *error = error_;
    return failed_;
  }

  // The lines of the segments written so far; read once every writer is done.
  std::uint64_t Records() {
    std::lock_guard lock(mutex_);
    return records_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t written_ = 0;  // segments written (or given up)
  std::uint64_t records_ = 0;
  bool failed_ = false;
  int error_ = 0;
};

// Makes and writes the segments first, first + step, first + 2 step, ...
void WriteSegments(std::string_view text, const std::vector<std::size_t>& ends, std::size_t first,
                   std::size_t step, std::int32_t offsetHours, std::FILE* file, WriteTurns& turns) {
  DeviceTimeFormatter timeText(offsetHours);
  LineBuffer lines;
  for (std::size_t segment = first; segment < ends.size(); segment += step) {
    const std::size_t from = segment == 0 ? 0 : ends[segment - 1];
    lines.Clear();
    const std::uint64_t made = MakeFileLines(text.data() + from, text.data() + ends[segment],
                                             text.data() + text.size(), timeText, lines);
    if (!turns.WaitFor(segment)) {
      return;
    }
    const bool written =
        lines.size() == 0 || std::fwrite(lines.data(), 1, lines.size(), file) == lines.size();
    turns.Written(written, errno, made);
    if (!written) {
      return;
    }
  }
}

}  // namespace

bool WriteFileLines(std::string_view logText, std::int32_t offsetHours, std::FILE* file,
                    int threads, std::uint64_t* records) {
  const std::vector<std::size_t> ends = SegmentEnds(logText);
  WriteTurns turns;
  std::thread second;
  if (threads >= 2) {
    second = std::thread(WriteSegments, logText, std::cref(ends), 1, 2, offsetHours, file,
                         std::ref(turns));
  }
  WriteSegments(logText, ends, 0, threads >= 2 ? 2 : 1, offsetHours, file, turns);
  if (second.joinable()) {
    second.join();
  }
  if (records != nullptr) {
    *records = turns.Records();
  }
  if (int error = 0; turns.Failed(&error)) {
    errno = error;  // the caller reads why from its own errno
    return false;
  }
  // A buffered line only fails when it reaches the file.
  return std::fflush(file) == 0;
}

}  // namespace vantrel::link
