// The device clock: its time values, the reading taken with TIME, and the
// display text of a device time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "link/link_context.h"
#include "platform/tick.h"

namespace vantrel::link {

// Seconds since DEVICE_EPOCH, proleptic Gregorian, no leap seconds. The
// range runs from 2000/01/01 00:00:00 (0) to 2136/02/07 06:28:15 (4294967295).
using DeviceTime = std::uint32_t;

// 2000-01-01 00:00:00, as seconds since 1970-01-01 00:00:00.
inline constexpr std::int64_t DEVICE_EPOCH = 946684800;

// The last reading of the device clock. The window owns it.
struct DeviceClock {
  // The device time at the moment tickAtRead was taken; 0 means no reading.
  std::uint32_t timeBase = 0;
  // The tick count taken right after timeBase was computed.
  std::uint32_t tickAtRead = 0;
};

// The TIME request, 13 bytes.
inline constexpr char kTimeRequest[] = "TIME\r\nEND\r\n\r\n";

// Reads the device clock with TIME and keeps the reading in `clock`, with
// half the measured round trip added. Clears timeBase first; on an unusable
// reply posts ExchangeFailed with code 6 (detail 0: no TIME in the
// reply; 1: the second line is not all digits). Blocks for the exchange,
// at most the connect wait and one receive time-out for the whole reply.
void ReadDeviceClock(LinkContext& context, DeviceClock& clock,
                     const platform::TickSource& tick = platform::TickCount);

// "%04d/%02u/%02u %02d:%02d:%02d" of time + extraSeconds + offsetHours
// hours. Exact for every argument, extreme offsets included.
std::string FormatDeviceTime(DeviceTime time, std::uint32_t extraSeconds, std::int32_t offsetHours);

inline constexpr std::int64_t kSecondsPerDay = 86400;

// Room for the longest of these texts (a seven-digit year with its sign) and a NUL.
inline constexpr std::size_t kDeviceTimeTextSize = 32;

// Formats the times of a run of log records with one offset, without
// allocating. Records come in time order and mostly share the day of the one
// before, so the date part is made once per day and only the time of day
// per record.
class DeviceTimeFormatter {
 public:
  explicit DeviceTimeFormatter(std::int32_t offsetHours)
      : offsetHours_(offsetHours), offsetSeconds_(std::int64_t{offsetHours} * 3600) {}

  // Writes the text of FormatDeviceTime(time, 0, offsetHours) to `out`
  // (room for kDeviceTimeTextSize bytes, no NUL written); returns its end.
  // The time of day goes straight to `out`: copying it out of the day's text
  // right after storing it there would make the copy wait for the stores.
  char* FormatTo(DeviceTime time, char* out) {
    std::int64_t secondOfDay = offsetSeconds_ + time - dayStart_;
    if (secondOfDay < 0 || secondOfDay >= kSecondsPerDay) {
      StartDay(time);
      secondOfDay = offsetSeconds_ + time - dayStart_;
    }
    // The day's text up to "hh:mm:ss", the last eight characters.
    if (length_ == kUsualLength) {
      std::memcpy(out, text_, kUsualLength - 8);  // a copy the compiler inlines
    } else {
      std::memcpy(out, text_, length_ - 8);
    }
    const unsigned seconds = static_cast<unsigned>(secondOfDay);
    char* clock = out + length_ - 8;
    PutTwoDigits(clock, seconds / 3600);
    clock[2] = ':';
    PutTwoDigits(clock + 3, seconds % 3600 / 60);
    clock[5] = ':';
    PutTwoDigits(clock + 6, seconds % 60);
    return out + length_;
  }

 private:
  // Far from every day's start, so that no time falls into its day.
  static constexpr std::int64_t kNoDay = INT64_MIN / 2;

  // value below 100, as two digits taken from a table: a division per
  // digit costs more than the rest of the time of day.
  static void PutTwoDigits(char* at, unsigned value) {
    std::memcpy(at, kDigitPairs + std::size_t{2} * value, 2);
  }

  static constexpr char kDigitPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";

  static constexpr std::size_t kUsualLength = 19;  // "2000/05/23 06:21:18"

  // Makes text_ the text of `time` and dayStart_ the start of its day.
  void StartDay(DeviceTime time);

  std::int32_t offsetHours_;
  std::int64_t offsetSeconds_;
  std::int64_t dayStart_ = kNoDay;  // the first second of the day that text_ holds
  std::size_t length_ = 0;
  char text_[kDeviceTimeTextSize];
};

}  // namespace vantrel::link
