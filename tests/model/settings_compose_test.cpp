/*
 * Checks the message that ComposeSettingsWrite builds from a ParamBlock. Most tests start from one
 * fully filled model 24 block, change a few fields and compare the result with prepared sections.
 * The capability bits choose the sections, which go out as buzzer, PING, NTP and then the closing
 * lines. Values are trimmed, converted and checked in that same order, so the first bad field
 * decides the error text, and a failed write carries no message at all. The last tests cover the
 * encoding of list selections and the number of rows each model sends.
 */
#include "model/settings_compose.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace vantrel::model {
namespace {

// A MODEL 24 device (DI1, DI2, DO1, DO2, "PINGエラー") with every group.
ParamBlock Model24Block() {
  ParamBlock block;
  block.modelIndex = 24;
  block.capabilities = CAP_NTP | CAP_BUZZER | CAP_PING;
  block.targetDoEntries = {"全DO", "DO1", "DO2"};
  // The fields are linked, timed and seconds text. Linked and timed gives mode 2, and "2.5" goes
  // out as 2500 ms.
  block.linkRows[0] = {true, true, "2.5"};
  block.linkRows[1] = {true, false, "0"};  // continuous: 3000 whatever its text
  // An unlinked row sends mode 0 and the fixed time 3000. Its timed flag and its text play no
  // part, so "abc" raises no error.
  block.linkRows[2] = {false, true, "abc"};
  // Just above the limit of 180 on purpose: seconds are cut to tenths before the check, so this
  // counts as 180.0 and goes out as 180000. Rounding would give 180.1 and refuse it.
  block.linkRows[3] = {true, true, "180.09"};
  block.linkRows[4] = {true, true, " 0.1 "};
  block.linkRows[5] = {true, true, "0"};  // beyond the model's rows: never written
  // Outer white space is trimmed on the way out, and the empty second host is still sent, as an
  // empty value.
  block.pingHost = {" 192.168.1.10 ", "", "\thost.example\r", "10.0.0.2"};
  block.pingTimeoutText = "1.5";
  block.pingIntervalText = " 60 ";
  block.pingErrorCountText = " 3 ";
  // The device counts outputs from 0 while the list starts with "全DO", so index 2 goes out as
  // PINGDO 1.
  block.pingTarget = 2;  // DO2
  block.pingAction = 1;
  block.ntpServer = {" ntp1.example ", "", "10.0.0.3"};
  return block;
}

// Each key and each value takes a line of its own ended by CR LF. BZ1S is 3000 although the row's
// text is "0", because a continuous row does not use its text.
const std::string kBuzzerSection =
    "BZ0M\r\n2\r\nBZ0S\r\n2500\r\n"
    "BZ1M\r\n1\r\nBZ1S\r\n3000\r\n"
    "BZ2M\r\n0\r\nBZ2S\r\n3000\r\n"
    "BZ3M\r\n2\r\nBZ3S\r\n180000\r\n"
    "BZ4M\r\n2\r\nBZ4S\r\n100\r\n";
// The empty value after PING2 keeps its line. Without it the device would take PING3 as the value
// of PING2, and each later pair would shift.
const std::string kPingSection =
    "PING1\r\n192.168.1.10\r\n"
    "PING2\r\n\r\n"
    "PING3\r\nhost.example\r\n"
    "PING4\r\n10.0.0.2\r\n"
    "PINGTO\r\n1500\r\n"
    "PINGCY\r\n60000\r\n"
    "PINGNG\r\n3\r\n"
    "PINGDO\r\n1\r\n"
    "PINGAC\r\n1\r\n";
const std::string kNtpSection =
    "NTP1\r\nntp1.example\r\n"
    "NTP2\r\n\r\n"
    "NTP3\r\n10.0.0.3\r\n";
// Closes every message that is sent, even one without any group.
const std::string kEnd = "NORESET\r\nEND\r\n";

struct GroupCase {
  unsigned capabilities;
  std::string message;
};

class ComposeGroupsTest : public ::testing::TestWithParam<GroupCase> {};

// The block holds data for all three groups throughout, so the bits alone decide what appears.
TEST_P(ComposeGroupsTest, SendsTheReportedGroupsInOrder) {
  ParamBlock block = Model24Block();
  block.capabilities = GetParam().capabilities;
  SettingsWriteResult result = ComposeSettingsWrite(block);
  ASSERT_TRUE(result.ok) << result.errorText;
  EXPECT_EQ(result.message, GetParam().message);
  EXPECT_EQ(result.errorText, "");
}

// With no bits set the write still succeeds and sends just the closing lines. Leaving out PING
// does not change the order of the two remaining groups.
INSTANTIATE_TEST_SUITE_P(
    Groups, ComposeGroupsTest,
    ::testing::Values(GroupCase{CAP_NTP | CAP_BUZZER | CAP_PING,
                                kBuzzerSection + kPingSection + kNtpSection + kEnd},
                      GroupCase{0, "NORESET\r\nEND\r\n"},
                      GroupCase{CAP_BUZZER, kBuzzerSection + kEnd},
                      GroupCase{CAP_PING, kPingSection + kEnd},
                      GroupCase{CAP_NTP, kNtpSection + kEnd},
                      GroupCase{CAP_BUZZER | CAP_NTP, kBuzzerSection + kNtpSection + kEnd}));

struct RangeCase {
  // Becomes part of the test name, so it must be unique within the suite and hold letters and
  // digits only, as GoogleTest requires.
  const char* name;
  // Runs on a fresh Model24Block, so a case states just the fields that differ from a block that
  // passes.
  std::function<void(ParamBlock&)> change;
  std::string errorText;  // empty: the write goes ahead
};

class ComposeRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(ComposeRangeTest, StopsAtTheFirstValueOutOfRange) {
  ParamBlock block = Model24Block();
  GetParam().change(block);
  SettingsWriteResult result = ComposeSettingsWrite(block);
  if (GetParam().errorText.empty()) {
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.errorText, "");
  } else {
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.errorText, GetParam().errorText);
    // Nothing half-built may come back: a PING error is found after the buzzer section has been
    // composed, yet the message is empty.
    EXPECT_EQ(result.message, "");
  }
}

// The texts are compared whole, so a change of wording or of a limit in the composing code has to
// be repeated here.
const std::string kBuzzerRange = "ブザーの指定時間は 0.1 - 180 の範囲で設定してください。";
const std::string kTimeoutRange = "PINGタイムアウトは 0.1 - 3600 の範囲で設定してください。";
const std::string kIntervalRange = "PING実行間隔は 0.1 - 3600 の範囲で設定してください。";

// Cutting to tenths explains the edge cases: "0.05" becomes 0.0 and fails, and "180.1" stays above
// 180. An empty text reads as 0 and fails as well. "1e9" has to be read with its exponent, for a
// bare 1 would pass, and "1e300" must be caught although its milliseconds fit no integer type.
INSTANTIATE_TEST_SUITE_P(
    Ranges, ComposeRangeTest,
    ::testing::Values(
        RangeCase{"Buzzer005", [](ParamBlock& b) { b.linkRows[0].secondsText = "0.05"; },
                  kBuzzerRange},
        RangeCase{"Buzzer1801", [](ParamBlock& b) { b.linkRows[3].secondsText = "180.1"; },
                  kBuzzerRange},
        RangeCase{"BuzzerEmpty", [](ParamBlock& b) { b.linkRows[4].secondsText = ""; },
                  kBuzzerRange},
        RangeCase{"BuzzerHuge", [](ParamBlock& b) { b.linkRows[0].secondsText = "1e9"; },
                  kBuzzerRange},
        RangeCase{"BuzzerNegative", [](ParamBlock& b) { b.linkRows[0].secondsText = "-1"; },
                  kBuzzerRange},
        RangeCase{"BuzzerBounds",
                  [](ParamBlock& b) {
                    // Both limits belong to the range, so exactly 0.1 and exactly 180 are
                    // accepted.
                    b.linkRows[0].secondsText = "0.1";
                    b.linkRows[3].secondsText = "180";
                  },
                  ""},
        RangeCase{"ContinuousRowNotTested",
                  [](ParamBlock& b) { b.linkRows[1].secondsText = "0.05"; }, ""},
        RangeCase{"BuzzerNotTestedWithoutGroup",
                  [](ParamBlock& b) {
                    // Without the buzzer bit the rows are not read, so a time of 0 does no harm.
                    b.capabilities = CAP_PING;
                    b.linkRows[0].secondsText = "0";
                  },
                  ""},
        RangeCase{"TimeoutBeforeInterval",
                  [](ParamBlock& b) {
                    // Both values are out of range, and the timeout is reported because it is
                    // checked first.
                    b.pingTimeoutText = "0";
                    b.pingIntervalText = "0";
                  },
                  kTimeoutRange},
        RangeCase{"Timeout36001", [](ParamBlock& b) { b.pingTimeoutText = "3600.1"; },
                  kTimeoutRange},
        RangeCase{"TimeoutText", [](ParamBlock& b) { b.pingTimeoutText = "abc"; }, kTimeoutRange},
        RangeCase{"Interval005", [](ParamBlock& b) { b.pingIntervalText = "0.05"; },
                  kIntervalRange},
        RangeCase{"IntervalHuge", [](ParamBlock& b) { b.pingIntervalText = "1e300"; },
                  kIntervalRange},
        RangeCase{"PingBounds",
                  [](ParamBlock& b) {
                    // Cut to 3600.0, this just meets the upper limit.
                    b.pingTimeoutText = "3600.09";
                    b.pingIntervalText = "0.1";
                  },
                  ""},
        RangeCase{"BuzzerBeforePing",
                  [](ParamBlock& b) {
                    // The buzzer section is composed before the PING section, so its error wins.
                    b.linkRows[0].secondsText = "0";
                    b.pingTimeoutText = "0";
                  },
                  kBuzzerRange},
        RangeCase{"PingNotTestedWithoutGroup",
                  [](ParamBlock& b) {
                    b.capabilities = CAP_NTP;
                    b.pingTimeoutText = "0";
                  },
                  ""},
        RangeCase{"ErrorCountNotTested", [](ParamBlock& b) { b.pingErrorCountText = "-5"; }, ""}),
    [](const ::testing::TestParamInfo<RangeCase>& testInfo) {
      return std::string(testInfo.param.name);
    });

// A case either names the error it expects, or gives the line that changes in an otherwise
// untouched message.
struct LineBreakCase {
  const char* name;
  std::function<void(ParamBlock&)> change;
  // When the write goes ahead: the one line of Model24Block's message that
  // changes, as it was and as it is now (both empty: nothing changes).
  std::string lineBefore;
  std::string lineAfter;
  std::string errorText;  // empty: the write goes ahead
};

class ComposeLineBreakTest : public ::testing::TestWithParam<LineBreakCase> {};

// Only a CR LF pair inside a value that goes onto the wire would split the
// message: the device would read the rest as keys and values of their own.
// A lone CR or LF (a unit may report one) is sent byte for byte, and the
// numeric texts are read as numbers, whatever follows them.
TEST_P(ComposeLineBreakTest, RefusesOnlyACrLfPairInAValueSent) {
  const LineBreakCase& c = GetParam();
  ParamBlock block = Model24Block();
  c.change(block);
  SettingsWriteResult result = ComposeSettingsWrite(block);
  if (c.errorText.empty()) {
    std::string expected = kBuzzerSection + kPingSection + kNtpSection + kEnd;
    // An empty lineBefore means that the change must not show in the message at all.
    if (!c.lineBefore.empty()) {
      // The searched text includes the key, so it picks out one pair even where the value is
      // empty, as in "NTP2\r\n\r\n".
      const std::size_t at = expected.find(c.lineBefore);
      // Ends the test if a case names a line the message does not have; replace would throw when
      // given npos.
      ASSERT_NE(at, std::string::npos) << c.lineBefore;
      expected.replace(at, c.lineBefore.size(), c.lineAfter);
    }
    EXPECT_TRUE(result.ok) << result.errorText;
    EXPECT_EQ(result.errorText, "");
    // Compares the whole message, so a break that disturbed some other key would show as well.
    EXPECT_EQ(result.message, expected);
  } else {
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.errorText, c.errorText);
    EXPECT_EQ(result.message, "");
  }
}

// Error texts number the fields from 1, so pingHost[3] is reported as 送信先4. Numbers are read up to
// the first character that does not belong to them: "1\r\n5" is 1 and gives 1000, and "6\n0" is 6
// and gives 6000, not 60000.
INSTANTIATE_TEST_SUITE_P(
    LineBreaks, ComposeLineBreakTest,
    ::testing::Values(
        LineBreakCase{"PingHostSplitIntoAnNtpPair",
                      [](ParamBlock& b) { b.pingHost[0] = "host\r\nNTP1\r\nother"; }, "", "",
                      "送信先1 に改行が含まれています。改行を取り除いてください。"},
        LineBreakCase{"NtpServerSplitIntoAPingPair",
                      [](ParamBlock& b) { b.ntpServer[0] = "ntp1.example\r\nPING1\r\nx"; }, "", "",
                      "NTPサーバ 1 に改行が含まれています。改行を取り除いてください。"},
        LineBreakCase{"PingHostCrLf", [](ParamBlock& b) { b.pingHost[3] = "I^\r\n@+HrSJK/A"; }, "",
                      "", "送信先4 に改行が含まれています。改行を取り除いてください。"},
        LineBreakCase{"CrLfBetweenBlanks", [](ParamBlock& b) { b.ntpServer[1] = " x \r\n y "; }, "",
                      "", "NTPサーバ 2 に改行が含まれています。改行を取り除いてください。"},
        // A unit's own values hold no CR LF pair (its reply is split at
        // them), but may hold a lone LF or CR: sent as the unit gave them.
        LineBreakCase{"PingHostLoneLf", [](ParamBlock& b) { b.pingHost[3] = "I^\n@+HrSJK/A"; },
                      "PING4\r\n10.0.0.2\r\n", "PING4\r\nI^\n@+HrSJK/A\r\n", ""},
        LineBreakCase{"NtpServerLoneLf", [](ParamBlock& b) { b.ntpServer[0] = "DD\nANhZa"; },
                      "NTP1\r\nntp1.example\r\n", "NTP1\r\nDD\nANhZa\r\n", ""},
        LineBreakCase{"NtpServerLoneCr", [](ParamBlock& b) { b.ntpServer[2] = "a\rb"; },
                      "NTP3\r\n10.0.0.3\r\n", "NTP3\r\na\rb\r\n", ""},
        LineBreakCase{"LfBeforeCr", [](ParamBlock& b) { b.pingHost[1] = "a\n\rb"; },
                      "PING2\r\n\r\n", "PING2\r\na\n\rb\r\n", ""},
        LineBreakCase{"CrBlankLf", [](ParamBlock& b) { b.pingHost[2] = "a\r \nb"; },
                      "PING3\r\nhost.example\r\n", "PING3\r\na\r \nb\r\n", ""},
        LineBreakCase{"LoneLfBetweenBlanks", [](ParamBlock& b) { b.ntpServer[1] = " x \n y "; },
                      "NTP2\r\n\r\n", "NTP2\r\nx \n y\r\n", ""},
        // A lone line break sent as it is still waits for the range checks.
        LineBreakCase{"LoneLfWithATimeoutOutOfRange",
                      [](ParamBlock& b) {
                        // The lone LF is allowed, so the write moves on to the timeout and stops
                        // there.
                        b.pingHost[3] = "I^\n@+HrSJK/A";
                        b.pingTimeoutText = "0";
                      },
                      "", "", kTimeoutRange},
        // The numeric texts never reach the wire: read as numbers.
        LineBreakCase{"PingTimeout", [](ParamBlock& b) { b.pingTimeoutText = "1\r\n5"; },
                      "PINGTO\r\n1500\r\n", "PINGTO\r\n1000\r\n", ""},
        LineBreakCase{"PingInterval", [](ParamBlock& b) { b.pingIntervalText = "6\n0"; },
                      "PINGCY\r\n60000\r\n", "PINGCY\r\n6000\r\n", ""},
        LineBreakCase{"PingErrorCount", [](ParamBlock& b) { b.pingErrorCountText = "4\r\nNTP1"; },
                      "PINGNG\r\n3\r\n", "PINGNG\r\n4\r\n", ""},
        LineBreakCase{"TimedRowSeconds", [](ParamBlock& b) { b.linkRows[3].secondsText = "1\n0"; },
                      "BZ3S\r\n180000\r\n", "BZ3S\r\n1000\r\n", ""},
        LineBreakCase{"TimedPingErrorRowSeconds",
                      [](ParamBlock& b) { b.linkRows[4].secondsText = "0.2\r\nBZ0M"; },
                      "BZ4S\r\n100\r\n", "BZ4S\r\n200\r\n", ""},
        LineBreakCase{"NumberBeforeABreakOutOfRange",
                      [](ParamBlock& b) { b.pingIntervalText = "0\r\n60"; }, "", "",
                      kIntervalRange},
        // Checked where the write reads it: the first field in the message's
        // order wins, a range message before it included.
        LineBreakCase{"FirstInMessageOrder",
                      [](ParamBlock& b) {
                        // Set in the reverse of the message order, to show that the position in
                        // the message decides which error is reported: PING2 goes out before NTP1.
                        b.ntpServer[0] = "a\r\nb";
                        b.pingHost[1] = "c\r\nd";
                      },
                      "", "", "送信先2 に改行が含まれています。改行を取り除いてください。"},
        LineBreakCase{"RangeBeforeALaterBreak",
                      [](ParamBlock& b) {
                        // Row 0 is the first thing composed, so its range error comes before the
                        // host's line break.
                        b.linkRows[0].secondsText = "0";
                        b.pingHost[0] = "c\r\nd";
                      },
                      "", "", kBuzzerRange},
        // White space at the ends is trimmed before use, line breaks included.
        LineBreakCase{"BreaksAtTheEndsAreTrimmed",
                      [](ParamBlock& b) {
                        // The ends are trimmed before the search for CR LF, so these pairs vanish
                        // and the message equals the unchanged one.
                        b.pingHost[0] = "\r\n 192.168.1.10\r\n";
                        b.ntpServer[0] = "ntp1.example\n";
                        b.pingTimeoutText = "1.5\r\n";
                      },
                      "", "", ""},
        // Texts the write does not read are not its concern.
        LineBreakCase{"ContinuousRowNotRead",
                      [](ParamBlock& b) { b.linkRows[1].secondsText = "1\r\n0"; }, "", "", ""},
        LineBreakCase{"RowBeyondTheModelNotRead",
                      [](ParamBlock& b) {
                        // Model 24 has five link rows, 0 to 4, so row 5 is not read and its line
                        // break cannot matter.
                        b.linkRows[5] = {true, true, "1\r\n0"};
                      },
                      "", "", ""}),
    [](const ::testing::TestParamInfo<LineBreakCase>& testInfo) {
      return std::string(testInfo.param.name);
    });

// The one rule of the window's write and the command line's import.
TEST(SplitsMessageLine, OnlyACrLfPairInsideTheTrimmedText) {
  // The check trims first: "\r\nhost\r\n" has no pair left inside, and "\r\n" alone becomes empty.
  // In "a\n\rb" the two characters stand in the wrong order, and in "a\r \nb" a blank parts them,
  // so neither splits the line.
  const struct {
    const char* text;
    bool splits;
  } cases[] = {
      {"host\r\nNTP1\r\nx", true}, {"a\r\nb", true},
      {" x \r\n y ", true},        {"I^\n@+HrSJK/A", false},
      {"DD\nANhZa", false},        {"a\rb", false},
      {"a\n\rb", false},           {"a\r \nb", false},
      {"\r\nhost\r\n", false},     {"", false},
      {"host.example", false},     {"\r\n", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitsMessageLine(c.text), c.splits) << c.text;
  }
}

// Both hosts hold a CR LF pair that would stop the write if it were read. With just the buzzer bit
// set, the write succeeds and neither value appears.
TEST(ComposeSettingsWrite, GroupNotReportedIsNotRead) {
  ParamBlock block = Model24Block();
  block.capabilities = CAP_BUZZER;
  block.pingHost[0] = "a\r\nb";
  block.ntpServer[0] = "c\r\nd";
  SettingsWriteResult result = ComposeSettingsWrite(block);
  ASSERT_TRUE(result.ok) << result.errorText;
  EXPECT_EQ(result.message, kBuzzerSection + kEnd);
}

// The PING section's PINGDO and PINGAC values for a block changed by `change`.
std::string ListValues(const std::function<void(ParamBlock&)>& change) {
  ParamBlock block = Model24Block();
  // With PING as the one group, the text from PINGDO onwards is the two list values and the
  // closing lines, nothing more.
  block.capabilities = CAP_PING;
  change(block);
  SettingsWriteResult result = ComposeSettingsWrite(block);
  std::size_t at = result.message.find("PINGDO\r\n");
  // A failed write has no PINGDO to find. Returning its message then lets the comparison report
  // the mismatch, where substr would throw on npos.
  return at == std::string::npos ? result.message : result.message.substr(at);
}

// Index 0 of the target list goes out as 99 and index n as n - 1, the reverse of what PINGDO does
// on reading. The action index is sent as it is.
TEST(ComposeSettingsWrite, TargetAndActionEncoding) {
  EXPECT_EQ(ListValues([](ParamBlock& b) { b.pingTarget = 0; }),
            "PINGDO\r\n99\r\nPINGAC\r\n1\r\n" + kEnd);
  EXPECT_EQ(ListValues([](ParamBlock& b) { b.pingTarget = 1; }),
            "PINGDO\r\n0\r\nPINGAC\r\n1\r\n" + kEnd);
  EXPECT_EQ(ListValues([](ParamBlock& b) { b.pingAction = 3; }),
            "PINGDO\r\n1\r\nPINGAC\r\n3\r\n" + kEnd);
}

// A list without a selection sends what the device reported for it, else the
// safe defaults: 99 ("全DO") and 0 ("なし"); never -2 or -1.
TEST(ComposeSettingsWrite, ListWithoutSelection) {
  // Model24Block sets no reported values, so both lists fall through to their defaults.
  EXPECT_EQ(ListValues([](ParamBlock& b) {
              b.pingTarget = kNoSelection;
              b.pingAction = kNoSelection;
            }),
            "PINGDO\r\n99\r\nPINGAC\r\n0\r\n" + kEnd);
  // The reported numbers go back unchanged, even action 9, which the list of four actions does not
  // contain. Writing other settings therefore does not alter a value the list cannot show.
  EXPECT_EQ(ListValues([](ParamBlock& b) {
              b.pingTarget = kNoSelection;
              b.reportedPingTarget = 1;
              b.pingAction = kNoSelection;
              b.reportedPingAction = 9;
            }),
            "PINGDO\r\n1\r\nPINGAC\r\n9\r\n" + kEnd);
  // An index the list does not have counts as no selection.
  EXPECT_EQ(ListValues([](ParamBlock& b) {
              // The target list has three entries and the action list four, so 3 and 4 are the
              // first indices past their ends.
              b.pingTarget = 3;
              b.pingAction = 4;
            }),
            "PINGDO\r\n99\r\nPINGAC\r\n0\r\n" + kEnd);
}

// Text without a number gives 0, and a number too large for an int stops at 2147483647. No range
// check applies, so -5 is sent as it stands.
TEST(ComposeSettingsWrite, ErrorCountReadAsAnInteger) {
  auto errorCount = [](const std::string& text) {
    ParamBlock block = Model24Block();
    block.capabilities = CAP_PING;
    block.pingErrorCountText = text;
    std::string message = ComposeSettingsWrite(block).message;
    // The 8 skips "PINGNG" and its CR LF, so the result runs from the start of the value to the
    // next line end.
    std::size_t at = message.find("PINGNG\r\n") + 8;
    return message.substr(at, message.find("\r\n", at) - at);
  };
  EXPECT_EQ(errorCount("abc"), "0");
  EXPECT_EQ(errorCount(" 12 "), "12");
  EXPECT_EQ(errorCount("-5"), "-5");
  EXPECT_EQ(errorCount("99999999999"), "2147483647");
}

struct RowsCase {
  int modelIndex;
  std::string message;
};

class ComposeRowsTest : public ::testing::TestWithParam<RowsCase> {};

// Every row linked for the set time of 1.0 s: only the model's rows go out.
TEST_P(ComposeRowsTest, WritesTheModelsRowsOnly) {
  ParamBlock block;
  block.modelIndex = GetParam().modelIndex;
  block.capabilities = CAP_BUZZER;
  // Fills every row the block has, so that nothing but the model's row count can limit what is
  // sent.
  for (LinkRow& row : block.linkRows) {
    row = {true, true, "1.0"};
  }
  SettingsWriteResult result = ComposeSettingsWrite(block);
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(result.message, GetParam().message);
}

// Builds the expected text for rows 0 to count - 1, each in mode 2 with 1000 ms. TimedRows(0) is
// just the closing lines.
std::string TimedRows(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += "BZ" + std::to_string(i) + "M\r\n2\r\nBZ" + std::to_string(i) + "S\r\n1000\r\n";
  }
  return text + "NORESET\r\nEND\r\n";
}

// Model 2 sends seven rows and model 27 five, the PING error row included. Model 8 has a name but
// no rows, and kNoModel, 48 and -7 read as the empty row; for all of these the write succeeds with
// the closing lines alone, although the buzzer bit is set.
INSTANTIATE_TEST_SUITE_P(Models, ComposeRowsTest,
                         ::testing::Values(RowsCase{2, TimedRows(7)}, RowsCase{27, TimedRows(5)},
                                           RowsCase{47, TimedRows(0)}, RowsCase{8, TimedRows(0)},
                                           RowsCase{kNoModel, TimedRows(0)},
                                           RowsCase{48, TimedRows(0)}, RowsCase{-7, TimedRows(0)}));

}  // namespace
}  // namespace vantrel::model
