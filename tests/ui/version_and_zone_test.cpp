// The version text and the time-zone offset the window starts with.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <ostream>
#include <string>

#include "behaviour/window_under_test.h"
#include "platform/local_time.h"
#include "platform/version.h"
#include "scoped_time_zone.h"
#include "ui/window/control_ids.h"

namespace vantrel::ui {
namespace {

// A test name from a text: letters and digits kept, the rest as '_'.
std::string NameOf(std::string text) {
  for (char& c : text) {
    if (!std::isalnum(static_cast<unsigned char>(c))) {
      c = '_';
    }
  }
  return text;
}

struct VersionCase {
  platform::VersionNumbers version;
  const char* text;
};

void PrintTo(const VersionCase& c, std::ostream* out) {
  *out << c.text;
}

class VersionTextTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionTextTest, DigitsFollowTheFirstPointWithoutSeparators) {
  EXPECT_EQ(platform::VersionText(GetParam().version), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Versions, VersionTextTest,
                         ::testing::Values(VersionCase{{1, 2, 3, 4}, "Version 1.234"},
                                           VersionCase{{2, 1, 0, 5}, "Version 2.105"},
                                           VersionCase{{1, 0, 0, 0}, "Version 1.00"},
                                           VersionCase{{3, 10, 2, 0}, "Version 3.102"}),
                         [](const auto& testInfo) { return NameOf(testInfo.param.text); });

// The whole number as --version prints it: each part in its own place.
TEST(VersionNumberText, PrintsTheFourPartsInOrderWithPoints) {
  EXPECT_EQ(platform::VersionNumberText({1, 2, 3, 4}), "1.2.3.4");
  EXPECT_EQ(platform::VersionNumberText({10, 0, 0, 12}), "10.0.0.12");
  EXPECT_EQ(platform::VersionNumberText({0, 0, 0, 1}), "0.0.0.1");
}

TEST(ProgramVersion, IsTheStampedOneAndShowsInTheStatusLine) {
  platform::VersionNumbers version = platform::ProgramVersion();
  EXPECT_EQ(platform::VersionText(version), "Version 1.00");
  testing::WindowUnderTest fixture;
  ASSERT_TRUE(fixture.Init());
  EXPECT_EQ(fixture.Text(id::kStatusLine), "Version 1.00");
}

using vantrel::testing::ScopedTimeZone;

struct ZoneCase {
  const char* zone;
  int bias;  // minutes, UTC minus local standard time
  int offsetHours;
  const char* shown;
};

void PrintTo(const ZoneCase& c, std::ostream* out) {
  *out << c.zone;
}

class ZoneOffsetTest : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(ZoneOffsetTest, OffsetIsTheStandardBiasInWholeHours) {
  ScopedTimeZone zone(GetParam().zone);
  EXPECT_EQ(platform::StandardTimeBiasMinutes(), GetParam().bias);
  EXPECT_EQ(platform::StandardOffsetHours(), GetParam().offsetHours);
  // The window starts with that offset, as its edit shows; the log panel's
  // test sees it taken for the saved file.
  testing::WindowUnderTest fixture;
  ASSERT_TRUE(fixture.Init());
  EXPECT_EQ(fixture.Text(id::kOffset), GetParam().shown);
}

// The last zone keeps summer time all year, so it is in force whenever the
// test runs: the offset still follows the standard time.
INSTANTIATE_TEST_SUITE_P(Zones, ZoneOffsetTest,
                         ::testing::Values(ZoneCase{"Asia/Kolkata", -330, 5, "+5"},
                                           ZoneCase{"America/St_Johns", 210, -3, "-3"},
                                           ZoneCase{"Asia/Tokyo", -540, 9, "+9"},
                                           ZoneCase{"UTC", 0, 0, "+0"},
                                           ZoneCase{"XST-9XDT,0/0,J365/25", -540, 9, "+9"}),
                         [](const auto& testInfo) { return NameOf(testInfo.param.zone); });

TEST(ZoneOffset, SummerTimeIsInForceInTheAllYearZone) {
  ScopedTimeZone zone("XST-9XDT,0/0,J365/25");
  std::time_t now = std::time(nullptr);
  std::tm local{};
  ASSERT_NE(localtime_r(&now, &local), nullptr);
  EXPECT_GT(local.tm_isdst, 0);
  EXPECT_EQ(local.tm_gmtoff, 10 * 3600);  // the summer offset, one hour more
  EXPECT_EQ(platform::StandardTimeBiasMinutes(), -540);
}

}  // namespace
}  // namespace vantrel::ui
