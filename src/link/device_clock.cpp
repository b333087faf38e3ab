// Reading the device clock with TIME, and the display text of device times.
#include "link/device_clock.h"

#include <cstdio>

#include "link/exchange.h"
#include "link/messages.h"

namespace vantrel::link {

namespace {

// The second line of the reply: from the first CR LF (searched from the very
// start of the reply) to the next one. Empty when either is missing.
std::string SecondLine(const std::string& reply) {
  std::size_t i1 = reply.find("\r\n");
  if (i1 == std::string::npos) {
    return std::string();
  }
  std::size_t i2 = reply.find("\r\n", i1 + 2);
  if (i2 == std::string::npos) {
    return std::string();
  }
  return reply.substr(i1 + 2, i2 - (i1 + 2));
}

bool AllDigits(const std::string& value) {
  return value.find_first_not_of("0123456789") == std::string::npos;
}

// Unsigned decimal of a text of digits only, saturating at 4294967295 the
// way strtoul does where unsigned long has 32 bits (whatever its width here).
std::uint32_t DecimalSaturated(const std::string& digits) {
  constexpr std::uint64_t kMax = 0xffffffffu;
  std::uint64_t value = 0;
  for (char c : digits) {
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > kMax) {
      return static_cast<std::uint32_t>(kMax);
    }
  }
  return static_cast<std::uint32_t>(value);
}

constexpr std::int64_t kDaysPerEra = 146097;  // 400 Gregorian years
// Day 0 is 2000-01-01; this moves it to a count that starts at 0000-03-01.
constexpr std::int64_t kDaysFrom0000March1 = 730425;

struct CivilDate {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  return (a % b < 0) ? q - 1 : q;
}

// Civil date from a day count, with 400-year eras and years that run from
// March to February, so that the leap day is the last day of a year.
CivilDate CivilFromDays(std::int64_t daysSince2000) {
  std::int64_t z = daysSince2000 + kDaysFrom0000March1;
  std::int64_t era = FloorDiv(z, kDaysPerEra);
  std::int64_t dayOfEra = z - era * kDaysPerEra;  // [0, 146096]
  std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;  // [0, 399]
  std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;  // [0, 11]
  unsigned day = static_cast<unsigned>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
  unsigned month =
      static_cast<unsigned>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
  std::int64_t year = era * 400 + yearOfEra + (month <= 2 ? 1 : 0);
  return {year, month, day};
}

}  // namespace

void ReadDeviceClock(LinkContext& context, DeviceClock& clock, const platform::TickSource& tick) {
  clock.timeBase = 0;
  std::uint32_t t0 = tick();

  std::string reply;
  // Runs on the window's thread: the whole reply gets one receive time-out.
  if (ExchangeCommand(context, ExchangeCompletion::kClockReadDone, kTimeRequest, &reply,
                      ReplyTimeLimit::kWholeReply) < 0) {
    return;  // the exchange has posted its own failure
  }
  if (reply.find("TIME") == std::string::npos) {
    context.PostResult(ExchangeFailed{kFailClockReply, 0});
    return;
  }
  std::string value = SecondLine(reply);
  if (!AllDigits(value)) {
    context.PostResult(ExchangeFailed{kFailClockReply, 1});
    return;
  }
  std::uint32_t secs = DecimalSaturated(value);

  // Half the round trip, rounded to whole seconds, all modulo 2^32.
  std::uint32_t roundTrip = platform::TicksBetween(t0, tick());
  clock.timeBase = static_cast<std::uint32_t>(secs + (roundTrip / 2 + 500) / 1000);
  clock.tickAtRead = tick();
}

// No time-zone library takes part: the offset in whole hours is the only shift.
namespace {

// The text in the caller's buffer, NUL-terminated, without allocating.
// Returns its length.
std::size_t FormatDeviceTimeTo(char (&text)[kDeviceTimeTextSize], DeviceTime time,
                               std::uint32_t extraSeconds, std::int32_t offsetHours) {
  // At most 2^31 * 3600 + 2 * 2^32 in size: far inside 64 bits.
  std::int64_t total = static_cast<std::int64_t>(offsetHours) * 3600 +
                       static_cast<std::int64_t>(time) + static_cast<std::int64_t>(extraSeconds);
  std::int64_t days = FloorDiv(total, kSecondsPerDay);
  int secondOfDay = static_cast<int>(total - days * kSecondsPerDay);
  CivilDate date = CivilFromDays(days);
  int hour = secondOfDay / 3600;
  int minute = secondOfDay % 3600 / 60;
  int second = secondOfDay % 60;
  if (date.year < 0 || date.year > 9999) {
    // Only extreme offsets get here. The year stays within about +-250000, so it fits int.
    int length =
        std::snprintf(text, sizeof text, "%04d/%02u/%02u %02d:%02d:%02d",
                      static_cast<int>(date.year), date.month, date.day, hour, minute, second);
    return static_cast<std::size_t>(length);
  }
  // The same format, digit by digit: the log writer calls this once per record.
  auto put = [&text](std::size_t at, int value, int digits) {
    for (int i = digits - 1; i >= 0; --i) {
      text[at + static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
      value /= 10;
    }
  };
  put(0, static_cast<int>(date.year), 4);
  text[4] = '/';
  put(5, static_cast<int>(date.month), 2);
  text[7] = '/';
  put(8, static_cast<int>(date.day), 2);
  text[10] = ' ';
  put(11, hour, 2);
  text[13] = ':';
  put(14, minute, 2);
  text[16] = ':';
  put(17, second, 2);
  text[19] = '\0';
  return 19;
}

}  // namespace

std::string FormatDeviceTime(DeviceTime time, std::uint32_t extraSeconds,
                             std::int32_t offsetHours) {
  char text[kDeviceTimeTextSize];
  std::size_t length = FormatDeviceTimeTo(text, time, extraSeconds, offsetHours);
  return std::string(text, length);
}

void DeviceTimeFormatter::StartDay(DeviceTime time) {
  length_ = FormatDeviceTimeTo(text_, time, 0, offsetHours_);
  dayStart_ = FloorDiv(offsetSeconds_ + time, kSecondsPerDay) * kSecondsPerDay;
}

}  // namespace vantrel::link
