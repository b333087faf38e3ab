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
  block.linkRows[0] = {true, true, "2.5"};
  block.linkRows[1] = {true, false, "0"};  // continuous: 3000 whatever its text
  block.linkRows[2] = {false, true, "abc"};
  block.linkRows[3] = {true, true, "180.09"};
  block.linkRows[4] = {true, true, " 0.1 "};
  block.linkRows[5] = {true, true, "0"};  // beyond the model's rows: never written
  block.pingHost = {" 192.168.1.10 ", "", "\thost.example\r", "10.0.0.2"};
  block.pingTimeoutText = "1.5";
  block.pingIntervalText = " 60 ";
  block.pingErrorCountText = " 3 ";
  block.pingTarget = 2;  // DO2
  block.pingAction = 1;
  block.ntpServer = {" ntp1.example ", "", "10.0.0.3"};
  return block;
}

const std::string kBuzzerSection =
    "BZ0M\r\n2\r\nBZ0S\r\n2500\r\n"
    "BZ1M\r\n1\r\nBZ1S\r\n3000\r\n"
    "BZ2M\r\n0\r\nBZ2S\r\n3000\r\n"
    "BZ3M\r\n2\r\nBZ3S\r\n180000\r\n"
    "BZ4M\r\n2\r\nBZ4S\r\n100\r\n";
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
const std::string kEnd = "NORESET\r\nEND\r\n";

struct GroupCase {
  unsigned capabilities;
  std::string message;
};

class ComposeGroupsTest : public ::testing::TestWithParam<GroupCase> {};

TEST_P(ComposeGroupsTest, SendsTheReportedGroupsInOrder) {
  ParamBlock block = Model24Block();
  block.capabilities = GetParam().capabilities;
  SettingsWriteResult result = ComposeSettingsWrite(block);
  ASSERT_TRUE(result.ok) << result.errorText;
  EXPECT_EQ(result.message, GetParam().message);
  EXPECT_EQ(result.errorText, "");
}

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
  const char* name;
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
    EXPECT_EQ(result.message, "");
  }
}

const std::string kBuzzerRange = "ブザーの指定時間は 0.1 - 180 の範囲で設定してください。";
const std::string kTimeoutRange = "PINGタイムアウトは 0.1 - 3600 の範囲で設定してください。";
const std::string kIntervalRange = "PING実行間隔は 0.1 - 3600 の範囲で設定してください。";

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
                    b.linkRows[0].secondsText = "0.1";
                    b.linkRows[3].secondsText = "180";
                  },
                  ""},
        RangeCase{"ContinuousRowNotTested",
                  [](ParamBlock& b) { b.linkRows[1].secondsText = "0.05"; }, ""},
        RangeCase{"BuzzerNotTestedWithoutGroup",
                  [](ParamBlock& b) {
                    b.capabilities = CAP_PING;
                    b.linkRows[0].secondsText = "0";
                  },
                  ""},
        RangeCase{"TimeoutBeforeInterval",
                  [](ParamBlock& b) {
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
                    b.pingTimeoutText = "3600.09";
                    b.pingIntervalText = "0.1";
                  },
                  ""},
        RangeCase{"BuzzerBeforePing",
                  [](ParamBlock& b) {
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
    [](const ::testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

class ComposeLineBreakTest : public ::testing::TestWithParam<RangeCase> {};

// A line break inside a field's text would split the message: the device
// would read the rest as keys and values of their own. The write stops with
// the field's message and nothing to send.
TEST_P(ComposeLineBreakTest, RefusesALineBreakInsideAFieldItReads) {
  ParamBlock block = Model24Block();
  GetParam().change(block);
  SettingsWriteResult result = ComposeSettingsWrite(block);
  if (GetParam().errorText.empty()) {
    EXPECT_TRUE(result.ok) << result.errorText;
    EXPECT_EQ(result.errorText, "");
    EXPECT_EQ(result.message, kBuzzerSection + kPingSection + kNtpSection + kEnd);
  } else {
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.errorText, GetParam().errorText);
    EXPECT_EQ(result.message, "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    LineBreaks, ComposeLineBreakTest,
    ::testing::Values(
        RangeCase{"PingHostSplitIntoAnNtpPair",
                  [](ParamBlock& b) { b.pingHost[0] = "host\r\nNTP1\r\nother"; },
                  "送信先1 に改行が含まれています。改行を取り除いてください。"},
        RangeCase{"NtpServerSplitIntoAPingPair",
                  [](ParamBlock& b) { b.ntpServer[0] = "ntp1.example\r\nPING1\r\nx"; },
                  "NTPサーバ 1 に改行が含まれています。改行を取り除いてください。"},
        RangeCase{"PingHostLoneLf", [](ParamBlock& b) { b.pingHost[3] = "10.0.0.2\nx"; },
                  "送信先4 に改行が含まれています。改行を取り除いてください。"},
        RangeCase{"NtpServerLoneCr", [](ParamBlock& b) { b.ntpServer[2] = "a\rb"; },
                  "NTPサーバ 3 に改行が含まれています。改行を取り除いてください。"},
        RangeCase{"BreakBetweenBlanks", [](ParamBlock& b) { b.ntpServer[1] = " x \n y "; },
                  "NTPサーバ 2 に改行が含まれています。改行を取り除いてください。"},
        RangeCase{"PingTimeout", [](ParamBlock& b) { b.pingTimeoutText = "1\r\n5"; },
                  "タイムアウト (秒) に改行が含まれています。改行を取り除いてください。"},
        RangeCase{"PingInterval", [](ParamBlock& b) { b.pingIntervalText = "60\n0"; },
                  "実行間隔 (秒) に改行が含まれています。改行を取り除いてください。"},
        RangeCase{"PingErrorCount", [](ParamBlock& b) { b.pingErrorCountText = "3\r\nNTP1"; },
                  "エラー判定回数 に改行が含まれています。改行を取り除いてください。"},
        RangeCase{"TimedRowSeconds", [](ParamBlock& b) { b.linkRows[3].secondsText = "1\n0"; },
                  "DO2 の指定時間 (秒) に改行が含まれています。改行を取り除いてください。"},
        RangeCase{"TimedPingErrorRowSeconds",
                  [](ParamBlock& b) { b.linkRows[4].secondsText = "0.1\r\nBZ0M"; },
                  "PINGエラー の指定時間 (秒) に改行が含まれています。改行を取り除いてください。"},
        // Checked where the write reads it: the first field in the message's
        // order wins, a range message before it included.
        RangeCase{"FirstInMessageOrder",
                  [](ParamBlock& b) {
                    b.ntpServer[0] = "a\nb";
                    b.pingHost[1] = "c\nd";
                  },
                  "送信先2 に改行が含まれています。改行を取り除いてください。"},
        RangeCase{"RangeBeforeALaterBreak",
                  [](ParamBlock& b) {
                    b.linkRows[0].secondsText = "0";
                    b.pingHost[0] = "c\nd";
                  },
                  kBuzzerRange},
        // White space at the ends is trimmed before use, line breaks included.
        RangeCase{"BreaksAtTheEndsAreTrimmed",
                  [](ParamBlock& b) {
                    b.pingHost[0] = "\r\n 192.168.1.10\r\n";
                    b.ntpServer[0] = "ntp1.example\n";
                    b.pingTimeoutText = "1.5\r\n";
                  },
                  ""},
        // Texts the write does not read are not its concern.
        RangeCase{"ContinuousRowNotRead", [](ParamBlock& b) { b.linkRows[1].secondsText = "1\n0"; },
                  ""},
        RangeCase{"RowBeyondTheModelNotRead",
                  [](ParamBlock& b) {
                    b.linkRows[5] = {true, true, "1\n0"};
                  },
                  ""}),
    [](const ::testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

TEST(ComposeSettingsWrite, GroupNotReportedIsNotRead) {
  ParamBlock block = Model24Block();
  block.capabilities = CAP_BUZZER;
  block.pingHost[0] = "a\nb";
  block.ntpServer[0] = "c\nd";
  SettingsWriteResult result = ComposeSettingsWrite(block);
  ASSERT_TRUE(result.ok) << result.errorText;
  EXPECT_EQ(result.message, kBuzzerSection + kEnd);
}

// The PING section's PINGDO and PINGAC values for a block changed by `change`.
std::string ListValues(const std::function<void(ParamBlock&)>& change) {
  ParamBlock block = Model24Block();
  block.capabilities = CAP_PING;
  change(block);
  SettingsWriteResult result = ComposeSettingsWrite(block);
  std::size_t at = result.message.find("PINGDO\r\n");
  return at == std::string::npos ? result.message : result.message.substr(at);
}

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
  EXPECT_EQ(ListValues([](ParamBlock& b) {
              b.pingTarget = kNoSelection;
              b.pingAction = kNoSelection;
            }),
            "PINGDO\r\n99\r\nPINGAC\r\n0\r\n" + kEnd);
  EXPECT_EQ(ListValues([](ParamBlock& b) {
              b.pingTarget = kNoSelection;
              b.reportedPingTarget = 1;
              b.pingAction = kNoSelection;
              b.reportedPingAction = 9;
            }),
            "PINGDO\r\n1\r\nPINGAC\r\n9\r\n" + kEnd);
  // An index the list does not have counts as no selection.
  EXPECT_EQ(ListValues([](ParamBlock& b) {
              b.pingTarget = 3;
              b.pingAction = 4;
            }),
            "PINGDO\r\n99\r\nPINGAC\r\n0\r\n" + kEnd);
}

TEST(ComposeSettingsWrite, ErrorCountReadAsAnInteger) {
  auto errorCount = [](const std::string& text) {
    ParamBlock block = Model24Block();
    block.capabilities = CAP_PING;
    block.pingErrorCountText = text;
    std::string message = ComposeSettingsWrite(block).message;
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
  for (LinkRow& row : block.linkRows) {
    row = {true, true, "1.0"};
  }
  SettingsWriteResult result = ComposeSettingsWrite(block);
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(result.message, GetParam().message);
}

std::string TimedRows(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += "BZ" + std::to_string(i) + "M\r\n2\r\nBZ" + std::to_string(i) + "S\r\n1000\r\n";
  }
  return text + "NORESET\r\nEND\r\n";
}

INSTANTIATE_TEST_SUITE_P(Models, ComposeRowsTest,
                         ::testing::Values(RowsCase{2, TimedRows(7)}, RowsCase{27, TimedRows(5)},
                                           RowsCase{47, TimedRows(0)}, RowsCase{8, TimedRows(0)},
                                           RowsCase{kNoModel, TimedRows(0)},
                                           RowsCase{48, TimedRows(0)}, RowsCase{-7, TimedRows(0)}));

}  // namespace
}  // namespace vantrel::model
