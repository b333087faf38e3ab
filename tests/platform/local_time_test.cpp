// Local time and the zone's standard bias from the OS's own zone data.
#include <cstdint>
#include <ctime>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "platform/local_time.h"
#include "scoped_time_zone.h"

namespace vantrel::platform {
namespace {

using testing::ScopedTimeZone;

// Both instants have the same UTC time of day, 182 days apart, so a different local hour within
// one zone comes from summer time alone.
constexpr std::int64_t kSummerUtc = 1721012645;  // 2024-07-15 03:04:05 UTC, a Monday
constexpr std::int64_t kWinterUtc = 1705287845;  // 2024-01-15 03:04:05 UTC, a Monday

// Values are as people write them: the full year and months from 1. The weekday counts from Sunday
// as 0 and yearDay from 0, so 15 July 2024 is 182 + 14 = 196.
struct LocalCase {
  std::int64_t utc;
  int year, month, day, hour, minute, second, weekday, yearDay, summer;
};

struct ZoneCase {
  const char* zone;
  // Minutes to add to local standard time to get UTC: negative east of Greenwich, positive west of
  // it.
  int standardBiasMinutes;
  LocalCase winter;
  LocalCase summer;
};

// GoogleTest finds this by argument type and prints the zone's name instead of the raw bytes of
// the struct.
void PrintTo(const ZoneCase& c, std::ostream* os) {
  *os << c.zone;
}

class LocalTime : public ::testing::TestWithParam<ZoneCase> {};

void ExpectLocal(const LocalCase& c) {
  std::tm local{};
  ASSERT_TRUE(ToLocalTime(c.utc, &local));
  EXPECT_EQ(local.tm_year + 1900, c.year);
  EXPECT_EQ(local.tm_mon + 1, c.month);
  EXPECT_EQ(local.tm_mday, c.day);
  EXPECT_EQ(local.tm_hour, c.hour);
  EXPECT_EQ(local.tm_min, c.minute);
  EXPECT_EQ(local.tm_sec, c.second);
  EXPECT_EQ(local.tm_wday, c.weekday);
  EXPECT_EQ(local.tm_yday, c.yearDay);
  // tm_isdst may be positive, zero or negative (unknown); only a positive value counts as summer
  // time.
  EXPECT_EQ(local.tm_isdst > 0 ? 1 : 0, c.summer);
}

TEST_P(LocalTime, StandardBiasAndLocalTimeInWinterAndSummer) {
  const ZoneCase& c = GetParam();
  // The zone must be set before any conversion and stays set until the end of the test. A system
  // that cannot set it skips the case.
  ScopedTimeZone zone(c.zone);
  if (!zone.InForce()) {
    GTEST_SKIP() << testing::kCannotSetTimeZone;
  }
  // The standard bias, in summer as in winter.
  EXPECT_EQ(StandardTimeBiasMinutes(), c.standardBiasMinutes);
  {
    SCOPED_TRACE("winter");
    ExpectLocal(c.winter);
  }
  {
    SCOPED_TRACE("summer");
    ExpectLocal(c.summer);
  }
}

// St. John's in winter: 03:04 UTC less 210 minutes is 23:34 on the 14th. In summer the offset is
// 150 minutes, giving 00:34 on the 15th, while the standard bias stays 210.
INSTANTIATE_TEST_SUITE_P(Zones, LocalTime,
                         ::testing::Values(
                             // Half an hour east, no summer time.
                             ZoneCase{"Asia/Kolkata",
                                      -330,
                                      {kWinterUtc, 2024, 1, 15, 8, 34, 5, 1, 14, 0},
                                      {kSummerUtc, 2024, 7, 15, 8, 34, 5, 1, 196, 0}},
                             // Half an hour west with summer time: winter falls back into Sunday.
                             ZoneCase{"America/St_Johns",
                                      210,
                                      {kWinterUtc, 2024, 1, 14, 23, 34, 5, 0, 13, 0},
                                      {kSummerUtc, 2024, 7, 15, 0, 34, 5, 1, 196, 1}},
                             ZoneCase{"Europe/Berlin",
                                      -60,
                                      {kWinterUtc, 2024, 1, 15, 4, 4, 5, 1, 14, 0},
                                      {kSummerUtc, 2024, 7, 15, 5, 4, 5, 1, 196, 1}}),
                         [](const ::testing::TestParamInfo<ZoneCase>& testInfo) {
                           // Test names may hold only letters, digits and underscores, so
                           // "Asia/Kolkata" becomes "Asia_Kolkata".
                           std::string name = testInfo.param.zone;
                           for (char& ch : name) {
                             if (ch == '/') {
                               ch = '_';
                             }
                           }
                           return name;
                         });

}  // namespace
}  // namespace vantrel::platform
