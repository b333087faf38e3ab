#include "model/units.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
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
        SecondsCase{"0.000000000000000000000000000000000000000000000000001e60", 1000000000000}));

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
                      MsCase{49, "0.0"}, MsCase{149, "0.1"},
                      // An exact half at the second decimal rounds up.
                      MsCase{250, "0.3"}, MsCase{50, "0.1"}, MsCase{1150, "1.2"},
                      MsCase{-250, "-0.3"}, MsCase{-10, "-0.0"}, MsCase{INT_MAX, "2147483.6"},
                      MsCase{INT_MIN, "-2147483.6"}, MsCase{INT64_MIN, "-9223372036854775.8"}));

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
