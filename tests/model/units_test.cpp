#include "model/units.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>

namespace vantrel::model {
namespace {

struct SecondsCase {
  std::string text;
  std::int64_t ms;
};

class SecondsTextToMsTest : public ::testing::TestWithParam<SecondsCase> {};

TEST_P(SecondsTextToMsTest, ReadsTenthsAndDropsTheRest) {
  EXPECT_EQ(SecondsTextToMs(GetParam().text), GetParam().ms) << "text: [" << GetParam().text << "]";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SecondsTextToMsTest,
    ::testing::Values(
        // Digits after the first decimal are dropped, not rounded.
        SecondsCase{"0.19", 100}, SecondsCase{"2.3", 2300}, SecondsCase{"0.7", 700},
        SecondsCase{"180.09", 180000}, SecondsCase{"180.1", 180100}, SecondsCase{"0.05", 0},
        SecondsCase{"3600.09", 3600000}, SecondsCase{"-0.19", -100}, SecondsCase{"-1", -1000},
        // Reading stops at the first character that does not fit.
        SecondsCase{"2.5s", 2500}, SecondsCase{"1,5", 1000}, SecondsCase{"1 000", 1000},
        SecondsCase{"0x10", 0}, SecondsCase{"1e", 1000}, SecondsCase{"1e+", 1000},
        SecondsCase{"1.5e1", 15000}, SecondsCase{"1E-1", 100}, SecondsCase{"+1.5", 1500},
        SecondsCase{".5", 500}, SecondsCase{"5.", 5000}, SecondsCase{"-.5", -500},
        SecondsCase{"1.e2", 100000}, SecondsCase{"1e5x", 100000000},
        // No number at all.
        SecondsCase{"", 0}, SecondsCase{"   ", 0}, SecondsCase{".", 0}, SecondsCase{"-", 0},
        SecondsCase{"abc", 0}, SecondsCase{"inf", 0}, SecondsCase{"nan", 0}, SecondsCase{"１", 0},
        // The six white-space bytes around the number are trimmed.
        SecondsCase{" \t\r\n\v\f3.0 \t\r\n\v\f", 3000},
        // Large numbers do not wrap; beyond the range they are simply huge.
        SecondsCase{"1e9", 1000000000000}, SecondsCase{"4294967.3", 4294967300},
        SecondsCase{"1e300", kHugeMs}, SecondsCase{"-1e300", -kHugeMs},
        SecondsCase{"1e99999999999999999999", kHugeMs},
        SecondsCase{"999999999999999", 999999999999999000},
        SecondsCase{"1000000000000000", kHugeMs}, SecondsCase{"1e-400", 0},
        SecondsCase{"0.000000000000000000000000000000000000000000000000001e60", 1000000000000},
        SecondsCase{"1e400", kHugeMs}, SecondsCase{"-1e400", -kHugeMs}, SecondsCase{"-1e-400", 0},
        SecondsCase{"1e99999999999999999999999999999", kHugeMs},
        SecondsCase{"1e-99999999999999999999999999999", 0}));

// A long run of digits with an exponent that makes up for it reads as the
// number it writes.
TEST(SecondsTextToMs, ReadsLongTextsAsTheNumberTheyWrite) {
  const std::string zeros(99999, '0');
  EXPECT_EQ(SecondsTextToMs("0." + zeros + "1e100002"), 100000);  // 100 seconds
  EXPECT_EQ(SecondsTextToMs("-0." + zeros + "15e100002"), -150000);
  EXPECT_EQ(SecondsTextToMs("1" + zeros + "e-99998"), 10000);  // 10 seconds
  EXPECT_EQ(SecondsTextToMs("2.5" + zeros + "9s"), 2500);
  // Still out of range after the compensation: huge, or nothing.
  EXPECT_EQ(SecondsTextToMs("0." + zeros + "1e100400"), kHugeMs);
  EXPECT_EQ(SecondsTextToMs("1" + zeros + "e-100400"), 0);
  EXPECT_EQ(SecondsTextToMs("1" + zeros), kHugeMs);
  EXPECT_EQ(SecondsTextToMs("-0." + zeros + "1"), 0);
}

TEST(SecondsTextToMs, HugeNumbersCompareAboveEveryMaximum) {
  EXPECT_GT(SecondsTextToMs("1e9"), 3600000);
  EXPECT_GT(SecondsTextToMs("99999999999999999999999999"), 3600000);
  EXPECT_LT(SecondsTextToMs("-99999999999999999999999999"), 100);
}

struct MsCase {
  std::int64_t ms;
  std::string text;
};

class MsToSecondsTextTest : public ::testing::TestWithParam<MsCase> {};

TEST_P(MsToSecondsTextTest, OneDecimal) {
  EXPECT_EQ(MsToSecondsText(GetParam().ms), GetParam().text) << "ms: " << GetParam().ms;
}

INSTANTIATE_TEST_SUITE_P(
    Durations, MsToSecondsTextTest,
    ::testing::Values(MsCase{3000, "3.0"}, MsCase{100, "0.1"}, MsCase{180000, "180.0"},
                      MsCase{1500, "1.5"}, MsCase{60000, "60.0"}, MsCase{0, "0.0"},
                      MsCase{49, "0.0"}, MsCase{149, "0.1"}, MsCase{151, "0.2"},
                      // Values ending in 50 take the digit of their double: 0.15 is
                      // 0.14999..., 0.45 is 0.45000...01.
                      MsCase{50, "0.1"}, MsCase{150, "0.1"}, MsCase{350, "0.3"}, MsCase{450, "0.5"},
                      MsCase{850, "0.8"}, MsCase{1150, "1.1"}, MsCase{2550, "2.5"},
                      MsCase{3599950, "3599.9"}, MsCase{-150, "-0.1"}, MsCase{-350, "-0.3"},
                      MsCase{-450, "-0.5"}, MsCase{-1150, "-1.1"}, MsCase{-2550, "-2.5"},
                      // Exactly halfway (an odd number of quarter seconds): away from zero.
                      MsCase{250, "0.3"}, MsCase{750, "0.8"}, MsCase{1250, "1.3"},
                      MsCase{2750, "2.8"}, MsCase{3599750, "3599.8"}, MsCase{-250, "-0.3"},
                      MsCase{-750, "-0.8"}, MsCase{-1250, "-1.3"},
                      // Sign and range.
                      MsCase{-10, "-0.0"}, MsCase{INT_MAX, "2147483.6"},
                      MsCase{INT_MIN, "-2147483.6"},
                      // Beyond 2^53 the double itself is coarser than a millisecond.
                      MsCase{INT64_MIN, "-9223372036854776.0"}));

// Against the C library's own "%.1f" of the same double in the "C" locale,
// wherever the value is not an exact tie (ties differ between C libraries).
TEST(MsToSecondsText, MatchesTheCLibraryAwayFromExactTies) {
  for (std::int64_t ms = -3600000; ms <= 3600000; ms += 10) {
    if (ms % 500 == 250 || ms % 500 == -250) {
      continue;
    }
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.1f", static_cast<double>(ms) / 1000);
    ASSERT_EQ(MsToSecondsText(ms), expected) << "ms: " << ms;
  }
}

TEST(Units, WholeMultiplesOf100MsReadBackUnchanged) {
  for (std::int64_t ms = -100000; ms <= 3600000; ms += 100) {
    ASSERT_EQ(SecondsTextToMs(MsToSecondsText(ms)), ms) << MsToSecondsText(ms);
  }
}

struct IntegerCase {
  std::string text;
  int value;
};

class ReadIntegerTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(ReadIntegerTest, AtoiWithSaturation) {
  EXPECT_EQ(ReadInteger(GetParam().text), GetParam().value) << "[" << GetParam().text << "]";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ReadIntegerTest,
    ::testing::Values(IntegerCase{"42", 42}, IntegerCase{"  -7x", -7}, IntegerCase{"+5", 5},
                      IntegerCase{"007", 7}, IntegerCase{"12 34", 12},
                      IntegerCase{" \t\r\n\v\f12", 12}, IntegerCase{"", 0}, IntegerCase{"abc", 0},
                      IntegerCase{"- 5", 0}, IntegerCase{"0x1F", 0}, IntegerCase{"１２", 0},
                      IntegerCase{"2.9", 2}, IntegerCase{"2147483647", INT_MAX},
                      IntegerCase{"2147483648", INT_MAX},
                      IntegerCase{"99999999999999999999999", INT_MAX},
                      IntegerCase{"-2147483648", INT_MIN}, IntegerCase{"-2147483649", INT_MIN},
                      IntegerCase{"-99999999999999999999", INT_MIN}));

TEST(TrimBlanks, RemovesTheSixBlankBytesAtBothEndsOnly) {
  EXPECT_EQ(TrimBlanks(" \t\r\n\v\f a b \f"), "a b");
  EXPECT_EQ(TrimBlanks(" \t "), "");
  EXPECT_EQ(TrimBlanks(""), "");
  EXPECT_EQ(TrimBlanks(" ホスト "), "ホスト");
}

}  // namespace
}  // namespace vantrel::model
