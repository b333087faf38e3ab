// FormatDeviceTime against fixed texts and against the calendar of std::chrono.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "link/device_clock.h"

namespace vantrel::link {
namespace {

struct FormatCase {
  DeviceTime time;
  std::uint32_t extraSeconds;
  std::int32_t offsetHours;
  const char* text;
};

TEST(ClockFormat, KnownTexts) {
  const FormatCase cases[] = {
      {0, 0, 0, "2000/01/01 00:00:00"},
      {0, 0, 9, "2000/01/01 09:00:00"},
      {0, 0, -1, "1999/12/31 23:00:00"},
      {86400 - 1, 1, 0, "2000/01/02 00:00:00"},
      {59 * 86400, 0, 0, "2000/02/29 00:00:00"},
      {2147483647u, 0, 0, "2068/01/19 03:14:07"},
      {4294967295u, 0, 0, "2136/02/07 06:28:15"},
      // 2100 is no leap year: 2100/02/28 is followed by 2100/03/01.
      {3160857600u - 1, 0, 0, "2100/02/28 23:59:59"},
      {3160857600u, 0, 0, "2100/03/01 00:00:00"},
      // The extra seconds and the offset add up past the end of the range.
      {4294967295u, 4294967295u, 0, "2272/03/15 12:56:30"},
      {4294967295u, 1, 0, "2136/02/07 06:28:16"},
      // Far before the epoch the year is still printed whole.
      {0, 0, -17531640, "0000/01/01 00:00:00"},
      {0, 0, -17531641, "-001/12/31 23:00:00"},
      // Four-digit years and beyond (8000 years are 20 cycles of 146097 days).
      {0, 0, 70126560 - 1, "9999/12/31 23:00:00"},
      {0, 0, 70126560, "10000/01/01 00:00:00"},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.time << " + " << c.extraSeconds << " s, " << c.offsetHours << " h");
    EXPECT_EQ(FormatDeviceTime(c.time, c.extraSeconds, c.offsetHours), c.text);
  }
}

// The same text computed with the calendar of std::chrono. Years outside
// chrono's range are brought inside by whole 400-year cycles, which repeat
// the Gregorian calendar exactly.
std::string CalendarText(std::int64_t secondsSince2000) {
  using namespace std::chrono;
  constexpr std::int64_t kDay = 86400;
  constexpr std::int64_t kCycleDays = 146097;
  std::int64_t day = secondsSince2000 / kDay - (secondsSince2000 % kDay < 0 ? 1 : 0);
  std::int64_t secondOfDay = secondsSince2000 - day * kDay;
  std::int64_t cycles = day / kCycleDays - (day % kCycleDays < 0 ? 1 : 0);
  std::int64_t dayInCycle = day - cycles * kCycleDays;
  year_month_day date{sys_days{2000y / January / 1} + days{dayInCycle}};
  long long year = static_cast<int>(date.year()) + cycles * 400;
  char text[64];
  std::snprintf(text, sizeof text, "%04lld/%02u/%02u %02d:%02d:%02d", year,
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(secondOfDay / 3600), static_cast<int>(secondOfDay % 3600 / 60),
                static_cast<int>(secondOfDay % 60));
  return text;
}

std::int64_t Total(DeviceTime time, std::uint32_t extraSeconds, std::int32_t offsetHours) {
  return std::int64_t{offsetHours} * 3600 + std::int64_t{time} + std::int64_t{extraSeconds};
}

TEST(ClockFormat, MatchesCalendarOverTheWholeRange) {
  // A step that is no multiple of an hour or a day, so every second of the day shows up.
  constexpr std::uint64_t kStep = 7919 * 61 + 13;
  int compared = 0;
  for (std::uint64_t t = 0; t <= 0xffffffffu; t += kStep) {
    DeviceTime time = static_cast<DeviceTime>(t);
    for (std::int32_t offset : {0, 9, -12}) {
      ASSERT_EQ(FormatDeviceTime(time, 0, offset), CalendarText(Total(time, 0, offset)))
          << time << " at " << offset << " h";
      ++compared;
    }
  }
  EXPECT_GT(compared, 1000);
}

TEST(ClockFormat, MatchesCalendarAtTheEdgesForEveryOffset) {
  const DeviceTime times[] = {0,     1,           59,          3599,        86399,
                              86400, 2147483647u, 2147483648u, 4294967294u, 4294967295u};
  const std::uint32_t extras[] = {0, 1, 499, 86399, 4294967295u};
  for (DeviceTime time : times) {
    for (std::uint32_t extra : extras) {
      for (std::int32_t offset = -48; offset <= 48; ++offset) {
        ASSERT_EQ(FormatDeviceTime(time, extra, offset), CalendarText(Total(time, extra, offset)))
            << time << " + " << extra << " s at " << offset << " h";
      }
    }
  }
}

TEST(ClockFormat, ExtremeOffsetsStayExact) {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  const FormatCase cases[] = {
      {0, 0, kMin, "-242984/03/24 16:00:00"},
      {0, 0, kMax, "246983/10/09 07:00:00"},
      {4294967295u, 4294967295u, kMax, "247255/12/22 19:56:30"},
      {4294967295u, 4294967295u, kMin, nullptr},
      {12345, 678, kMin + 1, nullptr},
      {12345, 678, kMax - 1, nullptr},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.time << " + " << c.extraSeconds << " s, " << c.offsetHours << " h");
    std::string text = FormatDeviceTime(c.time, c.extraSeconds, c.offsetHours);
    EXPECT_EQ(text, CalendarText(Total(c.time, c.extraSeconds, c.offsetHours)));
    if (c.text != nullptr) {
      EXPECT_EQ(text, c.text);
    }
  }
}

// The log writer's formatter reuses the date of the day before: it must give
// exactly FormatDeviceTime's text for any run of times, in order or not.
TEST(ClockFormat, FormatterForRunsOfRecordsMatchesEachTimeAlone) {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  std::mt19937 random(1215);
  for (std::int32_t offset : {0, 9, -1, -48, 48, kMin, kMax}) {
    DeviceTimeFormatter formatter(offset);
    DeviceTime time = 86400 - 90;  // starts just before a midnight
    for (int i = 0; i < 20000; ++i) {
      std::uint32_t step = random() % 8 == 0 ? random() : random() % 50;
      time = random() % 16 == 0 ? time - step : time + step;  // mostly forward, wrapping
      char text[kDeviceTimeTextSize];
      char* end = formatter.FormatTo(time, text);
      ASSERT_EQ(std::string(text, end - text), FormatDeviceTime(time, 0, offset))
          << time << " at " << offset << " h";
    }
  }
}

}  // namespace
}  // namespace vantrel::link
