// Writes the settings through the real write button to the simulated
// device, which records what it receives, and runs the buzzer test.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "behaviour/window_test.h"
#include "link/exchange.h"
#include "recording_context.h"
#include "test_addresses.h"
#include "ui/window/control_ids.h"

namespace vantrel::ui {
namespace {

using testing::Key;

constexpr const char* kWrittenText = "設定を書き込みました。";
constexpr const char* kBuzzerQuestion = "ブザーを1秒鳴らします。";

// The device's settings (MODEL 24 with every group) with the operator's
// changes of the round-trip test: row 0 for a set time of 180 s, row 2
// linked and continuous, row 4 for 12.3 s, PING2 without its blanks, the
// error action 3 and output DO2 (1 on the wire), NTP3.
const std::string kChangedMessage =
    "BZ0M\r\n2\r\nBZ0S\r\n180000\r\n"
    "BZ1M\r\n2\r\nBZ1S\r\n2500\r\n"
    "BZ2M\r\n1\r\nBZ2S\r\n3000\r\n"
    "BZ3M\r\n1\r\nBZ3S\r\n3000\r\n"
    "BZ4M\r\n2\r\nBZ4S\r\n12300\r\n"
    "PING1\r\n192.168.0.1\r\nPING2\r\n10.1.2.3\r\nPING3\r\n\r\nPING4\r\n\r\n"
    "PINGTO\r\n1500\r\nPINGCY\r\n60000\r\nPINGNG\r\n3\r\nPINGDO\r\n1\r\nPINGAC\r\n3\r\n"
    "NTP1\r\nntp.example\r\nNTP2\r\n192.168.0.10\r\nNTP3\r\nntp3.example\r\n"
    "NORESET\r\nEND\r\n";

// The device's settings unchanged but for NTP1.
std::string UnchangedMessageWithNtp1(const std::string& ntp1) {
  return "BZ0M\r\n1\r\nBZ0S\r\n3000\r\n"
         "BZ1M\r\n2\r\nBZ1S\r\n2500\r\n"
         "BZ2M\r\n0\r\nBZ2S\r\n3000\r\n"
         "BZ3M\r\n1\r\nBZ3S\r\n3000\r\n"
         "BZ4M\r\n2\r\nBZ4S\r\n2500\r\n"
         "PING1\r\n192.168.0.1\r\nPING2\r\ngateway.example\r\nPING3\r\n\r\nPING4\r\n\r\n"
         "PINGTO\r\n1500\r\nPINGCY\r\n60000\r\nPINGNG\r\n3\r\nPINGDO\r\n99\r\nPINGAC\r\n1\r\n"
         "NTP1\r\n" +
         ntp1 +
         "\r\nNTP2\r\n192.168.0.10\r\nNTP3\r\n\r\n"
         "NORESET\r\nEND\r\n";
}

// The window connected to a recorded simulated device, active; the device
// may first be given settings of the test's own.
class SettingsWrite : public testing::WindowTest {
 protected:
  bool OpenWriting(TestAddressSlot slot, const std::vector<std::string>& deviceArgs = {},
                   const std::string& firstRequest = "") {
    if (!StartDevice(slot, deviceArgs)) {
      return false;
    }
    if (!firstRequest.empty()) {
      // Settings the device holds before the window connects.
      vantrel::testing::RecordingContext context(address());
      if (link::ExchangeCommand(context, link::ExchangeCompletion::kNone, firstRequest, nullptr,
                                link::ReplyTimeLimit::kEachReceive) != 0) {
        ADD_FAILURE() << "the device did not take the first request";
        return false;
      }
    }
    return OpenWindow() && Reconnect();
  }

  bool Reconnect() { return Connect() && ShowsConnected() && ui().ActivateWindow(); }

  void TypeInto(int edit, const std::string& text) { ASSERT_TRUE(ui().TypeText(edit, text)); }
};
using BuzzerTest = SettingsWrite;

TEST_F(SettingsWrite, TheDeviceGetsWhatTheOperatorSetAndShowsItAtTheNextConnect) {
  ASSERT_TRUE(OpenWriting(kSettingsWriteRoundTrip));
  const std::size_t receivedBefore = Received().size();

  TypeInto(id::kLinkRows[4].seconds, "12.34");
  ASSERT_TRUE(Click(id::kLinkRows[2].check));
  TypeInto(id::kPingHost1 + 1, "  10.1.2.3  ");
  ASSERT_TRUE(Click(id::kPingErrorCount));
  ui().PressKey(Key::kTab);   // the error-action list, on entry 1
  ui().PressKey(Key::kDown);  // 2
  ui().PressKey(Key::kDown);  // 3
  ui().PressKey(Key::kTab);   // the target list, on "全DO"
  ui().PressKey(Key::kDown);  // DO1
  ui().PressKey(Key::kDown);  // DO2
  TypeInto(id::kNtpServer1 + 2, "ntp3.example");
  ASSERT_TRUE(Click(id::kLinkRows[0].timed));
  TypeInto(id::kLinkRows[0].seconds, "500");

  // The success box comes with its own event loop, which hides the busy
  // indicator that the handler ended before it showed the box.
  bool busyAtBox = true;
  messages().whileShown = [&] {
    ui().RunPendingEvents();
    busyAtBox = Shown(id::kBusyBar);
  };
  // Row 0's seconds edit still has the focus: the click on the write button
  // takes it, which corrects 500 to 180.0 before the write reads it.
  ASSERT_TRUE(Click(id::kWriteSettings));
  EXPECT_EQ(Text(id::kLinkRows[0].seconds), "180.0");
  ASSERT_TRUE(WaitFor([&] { return !messages().shown.empty(); }));

  std::vector<std::string> received = Received();
  ASSERT_EQ(received.size(), receivedBefore + 1);
  EXPECT_EQ(received.back(), kChangedMessage);
  EXPECT_EQ(messages().Texts(), std::vector<std::string>{kWrittenText});
  EXPECT_EQ(messages().shown[0].buttons, MessageButtons::kOk);
  EXPECT_EQ(messages().shown[0].caption, ApplicationName());
  EXPECT_FALSE(busyAtBox);
  EXPECT_TRUE(Shown(id::kStatusLine));
  // The trace holds the whole message and nothing else.
  EXPECT_EQ(probe().TraceText(), kChangedMessage);

  // Disconnect and connect again: the device reports what it was sent.
  ASSERT_TRUE(Click(id::kConnect));
  ASSERT_TRUE(ShowsDisconnected());
  ASSERT_TRUE(Reconnect());
  EXPECT_TRUE(Checked(id::kLinkRows[0].check));
  EXPECT_TRUE(Checked(id::kLinkRows[0].timed));
  EXPECT_EQ(Text(id::kLinkRows[0].seconds), "180.0");
  EXPECT_TRUE(Checked(id::kLinkRows[2].check));
  EXPECT_TRUE(Checked(id::kLinkRows[4].timed));
  EXPECT_EQ(Text(id::kLinkRows[4].seconds), "12.3");
  EXPECT_TRUE(Checked(id::kLinkRows[2].continuous));
  EXPECT_EQ(Text(id::kPingHost1 + 1), "10.1.2.3");
  EXPECT_EQ(ui().ListSelection(id::kPingAction), 3);
  EXPECT_EQ(ui().ListSelection(id::kPingTarget), 2);
  EXPECT_EQ(Text(id::kNtpServer1 + 2), "ntp3.example");
  EXPECT_EQ(messages().shown.size(), 1u);
}

struct RangeCase {
  const char* name;
  TestAddressSlot slot;
  const char* deviceSettings;  // written to the device before the connect
  int field;
  const char* fieldText;  // what the window shows of it
  const char* message;
};

void PrintTo(const RangeCase& c, std::ostream* out) {
  *out << c.name;
}

class SettingsRangeTest : public SettingsWrite, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(SettingsRangeTest, StopsTheWriteWithItsMessageAndSendsNothing) {
  const RangeCase& c = GetParam();
  ASSERT_TRUE(OpenWriting(c.slot, {}, c.deviceSettings));
  // Values the device reported; no edit had the focus to correct them.
  ASSERT_EQ(Text(c.field), c.fieldText);
  const std::size_t receivedBefore = Received().size();
  const std::string traceBefore = probe().TraceText();

  ASSERT_TRUE(Click(id::kWriteSettings));
  ui().Pause(100);

  EXPECT_EQ(messages().Texts(), std::vector<std::string>{c.message});
  EXPECT_EQ(messages().shown[0].buttons, MessageButtons::kOk);
  EXPECT_EQ(messages().shown[0].caption, ApplicationName());
  EXPECT_EQ(Received().size(), receivedBefore);
  EXPECT_EQ(probe().TraceText(), traceBefore);
  EXPECT_EQ(probe().RunningWorkers(), 0);
  EXPECT_FALSE(Shown(id::kBusyBar));
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, SettingsRangeTest,
    ::testing::Values(RangeCase{"TimedRowOfZero", kSettingsRangeBuzzer,
                                "BZ1S\r\n0\r\nNORESET\r\nEND\r\n", id::kLinkRows[1].seconds, "0.0",
                                "ブザーの指定時間は 0.1 - 180 の範囲で設定してください。"},
                      RangeCase{"TimeoutAboveAnHour", kSettingsRangeTimeout,
                                "PINGTO\r\n3600100\r\nNORESET\r\nEND\r\n", id::kPingTimeout,
                                "3600.1",
                                "PINGタイムアウトは 0.1 - 3600 の範囲で設定してください。"},
                      RangeCase{"IntervalOfZero", kSettingsRangeInterval,
                                "PINGCY\r\n0\r\nNORESET\r\nEND\r\n", id::kPingInterval, "0.0",
                                "PING実行間隔は 0.1 - 3600 の範囲で設定してください。"}),
    [](const ::testing::TestParamInfo<RangeCase>& testInfo) {
      return std::string(testInfo.param.name);
    });

TEST_F(SettingsWrite, ADeviceThatHasGoneAwayShowsTheFailureAndNeverTheSuccess) {
  ASSERT_TRUE(OpenWriting(kSettingsDeviceGone));
  ASSERT_EQ(device().Stop(), 0);

  ASSERT_TRUE(Click(id::kWriteSettings));
  ASSERT_TRUE(WaitFor([&] { return !messages().shown.empty(); }));
  ASSERT_TRUE(WaitFor([&] { return !Shown(id::kBusyBar); }));
  EXPECT_EQ(probe().RunningWorkers(), 0);

  // The buzzer test's failure comes the same way.
  messages().answer = MessageAnswer::kOk;
  ASSERT_TRUE(Click(id::kBuzzerTest));
  ASSERT_TRUE(WaitFor([&] { return messages().shown.size() == 3; }));
  ui().Pause(100);
  EXPECT_EQ(messages().Texts(), (std::vector<std::string>{"接続エラー : 10061", kBuzzerQuestion,
                                                          "接続エラー : 10061"}));
}

TEST_F(SettingsWrite, ASecondWriteWhileTheFirstRunsSendsItsOwnMessage) {
  // The device takes each settings write and never answers it.
  ASSERT_TRUE(
      OpenWriting(kSettingsOverlappingWrites, {"--fault", "silent", "--fault-on", "WRITE"}));
  const std::size_t receivedBefore = Received().size();

  TypeInto(id::kNtpServer1, "first.example");
  ASSERT_TRUE(Click(id::kWriteSettings));
  ASSERT_TRUE(WaitFor([&] { return Received().size() == receivedBefore + 1; }));
  // The device may have the message before the window has handled the
  // busy begin its worker posted.
  EXPECT_TRUE(WaitFor([&] { return Shown(id::kBusyBar); }));
  TypeInto(id::kNtpServer1, "second.example");
  ASSERT_TRUE(Click(id::kWriteSettings));
  ASSERT_TRUE(WaitFor([&] { return Received().size() == receivedBefore + 2; }));
  EXPECT_EQ(probe().RunningWorkers(), 2);
  EXPECT_TRUE(messages().shown.empty());

  // The device ends both connections without a word: each write ends.
  ASSERT_EQ(device().Stop(), 0);
  ASSERT_TRUE(WaitFor([&] { return messages().shown.size() == 2; }));
  EXPECT_EQ(messages().Texts(), (std::vector<std::string>{kWrittenText, kWrittenText}));
  std::vector<std::string> received = Received();
  ASSERT_EQ(received.size(), receivedBefore + 2);
  EXPECT_EQ(received[receivedBefore], UnchangedMessageWithNtp1("first.example"));
  EXPECT_EQ(received[receivedBefore + 1], UnchangedMessageWithNtp1("second.example"));
  EXPECT_EQ(probe().TraceText(), UnchangedMessageWithNtp1("second.example"));
}

TEST_F(BuzzerTest, OkSendsTheOneSecondSoundOnTheWindowsThreadAndCancelSendsNothing) {
  ASSERT_TRUE(OpenWriting(kSettingsBuzzerTest));
  std::vector<std::string> expected = Received();

  messages().answer = MessageAnswer::kCancel;
  ASSERT_TRUE(Click(id::kBuzzerTest));
  ASSERT_EQ(messages().shown.size(), 1u);
  EXPECT_EQ(messages().shown[0].text, kBuzzerQuestion);
  EXPECT_EQ(messages().shown[0].buttons, MessageButtons::kOkCancel);
  EXPECT_EQ(messages().shown[0].caption, ApplicationName());
  EXPECT_EQ(Received(), expected);

  messages().answer = MessageAnswer::kOk;
  ASSERT_TRUE(Click(id::kBuzzerTest));
  // Done when the click returns: the exchange ran on the window's thread.
  expected.push_back("BZTEST\r\n1000\r\nEND\r\n");
  EXPECT_EQ(Received(), expected);
  EXPECT_EQ(probe().RunningWorkers(), 0);
  ui().Pause(100);
  EXPECT_EQ(messages().Texts(), (std::vector<std::string>{kBuzzerQuestion, kBuzzerQuestion}));
  EXPECT_FALSE(Shown(id::kBusyBar));
  EXPECT_EQ(Received(), expected);
}

// A click that reaches the window while its thread runs the buzzer test
// (queued behind the exchange) is dropped: one question, one BZTEST.
TEST_F(SettingsWrite, AClickQueuedDuringTheBuzzerTestDoesNothing) {
  ASSERT_TRUE(OpenWriting(kSettingsBuzzerTestQueuedClick));
  std::vector<std::string> expected = Received();
  messages().answer = MessageAnswer::kOk;
  bool clickedAgain = false;
  messages().whileShown = [&] {
    if (clickedAgain) {
      return;
    }
    clickedAgain = true;
    // The operator clicks again while the box closes and the exchange runs.
    ASSERT_TRUE(ui().QueueClick(id::kBuzzerTest));
  };
  ASSERT_TRUE(Click(id::kBuzzerTest));
  ui().Pause(200);
  expected.push_back("BZTEST\r\n1000\r\nEND\r\n");
  EXPECT_EQ(Received(), expected);
  EXPECT_EQ(messages().Texts(), std::vector<std::string>{kBuzzerQuestion});
  EXPECT_FALSE(ui().IsWaitCursorShown());  // the wait cursor has gone
  // The button itself still works.
  ASSERT_TRUE(Click(id::kBuzzerTest));
  EXPECT_EQ(messages().shown.size(), 2u);
}

}  // namespace
}  // namespace vantrel::ui
