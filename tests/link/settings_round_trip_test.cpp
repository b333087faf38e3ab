// A settings write against the simulated device, read back by a new connect.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "devsim_runner.h"
#include "link/connect_sequence.h"
#include "link/messages.h"
#include "link/settings_write.h"
#include "model/apply_param.h"
#include "model/settings_compose.h"
#include "recording_context.h"

namespace vantrel::model {

// Readable failures: the fields of a block, one per line.
void PrintTo(const ParamBlock& b, std::ostream* os) {
  *os << "\n  model " << b.modelIndex << " caps " << b.capabilities;
  // The two flags print as adjacent digits, so {true, false, "3.0"} reads as row 10 [3.0].
  // Brackets make empty texts and stray spaces visible, and -999 further down stands for an
  // optional without a value.
  for (const LinkRow& row : b.linkRows) {
    *os << "\n  row " << row.linked << row.timed << " [" << row.secondsText << "]";
  }
  for (const std::string& host : b.pingHost) {
    *os << "\n  host [" << host << "]";
  }
  *os << "\n  ping [" << b.pingTimeoutText << "] [" << b.pingIntervalText << "] ["
      << b.pingErrorCountText << "] action " << b.pingAction << " target " << b.pingTarget
      << " reported " << b.reportedPingAction.value_or(-999) << "/"
      << b.reportedPingTarget.value_or(-999);
  for (const std::string& server : b.ntpServer) {
    *os << "\n  ntp [" << server << "]";
  }
  *os << "\n  log " << b.logCount.value_or(-999) << "\n";
}

namespace {

// One connect sequence into block; returns the result message.
unsigned Connect(const std::string& address, ParamBlock& block) {
  testing::RecordingContext context(address);
  int newOldState = -1;
  link::ConnectWorker(context, MakeParamApplier(block, newOldState), newOldState);
  auto messages = context.Messages();
  // Zero stands for no message or for more than one, so a worker that posts its result twice fails
  // the callers' comparison with WM_LINK_CONNECTED too.
  return messages.size() == 1 ? messages[0].message : 0;
}

TEST(SettingsRoundTrip, WrittenValuesReadBackTheSame) {
  // The two tests run their devices on different loopback addresses, so one device cannot answer
  // for the other.
  const std::string address = "127.0.0.64";
  testing::DevsimRunner device;
  ASSERT_TRUE(device.Start(address)) << device.failure();

  // The first connect fills the block, so fields the test leaves alone hold what that connect gave
  // them and take part in the whole-block comparison at the end.
  ParamBlock block;
  ASSERT_EQ(Connect(address, block), link::WM_LINK_CONNECTED);
  ASSERT_EQ(block.modelIndex, 24);  // five rows: DI1, DI2, DO1, DO2, "PINGエラー"
  ASSERT_EQ(block.capabilities, unsigned{CAP_NTP | CAP_BUZZER | CAP_PING});

  // The operator's changes, every seconds text a whole multiple of 100 ms.
  block.linkRows[0] = {true, true, "12.3"};
  // A row that is not timed reads back as 3.0 whatever was entered, so the untimed rows hold 3.0
  // already. Any other text here would break the comparison.
  block.linkRows[1] = {true, false, "3.0"};
  block.linkRows[2] = {true, true, "180.0"};
  block.linkRows[3] = {false, false, "3.0"};
  block.linkRows[4] = {true, true, "0.1"};
  // An empty host between filled ones must keep its place, and a name outside ASCII must come back
  // unchanged.
  block.pingHost = {"10.1.2.3", "", "host.example", "ホスト"};
  block.pingTimeoutText = "2.5";
  block.pingIntervalText = "3600.0";
  block.pingErrorCountText = "7";
  block.pingAction = 3;
  block.pingTarget = 2;  // DO2
  block.ntpServer = {"pool.example", "", "10.0.0.123"};

  SettingsWriteResult composed = ComposeSettingsWrite(block);
  ASSERT_TRUE(composed.ok) << composed.errorText;
  testing::RecordingContext writer(address);
  link::TraceSettingsMessage(writer, composed.message);
  link::SettingsWriteWorker(writer, composed.message);
  ASSERT_EQ(writer.Messages().size(), 1u);
  EXPECT_EQ(writer.Messages()[0].message, link::WM_SETTINGS_WRITTEN);
  EXPECT_EQ(writer.Messages()[0].wParam, 1);
  // The trace was filled before the worker ran, so equality also shows that a successful write
  // adds no trace text.
  EXPECT_EQ(writer.Trace(), composed.message);

  // A fresh block makes sure that the values compared come from the device and not from the block
  // that was written.
  ParamBlock readBack;
  ASSERT_EQ(Connect(address, readBack), link::WM_LINK_CONNECTED);
  ParamBlock expected = block;
  // The copy still holds the reported values of the first connect, so both are replaced by what
  // was written.
  expected.reportedPingAction = 3;
  // The block's target has all outputs at 0 and DO1 at 1, while the device counts outputs from DO1
  // at 0. DO2 is therefore 2 in the block and 1 as reported.
  expected.reportedPingTarget = 1;
  EXPECT_EQ(readBack, expected);
}

// Texts the screen holds in another form come back in the form the block
// shows: hosts trimmed, a continuous row's time as 3.0, digits past the first
// decimal gone.
TEST(SettingsRoundTrip, TextsComeBackInTheirShownForm) {
  const std::string address = "127.0.0.65";
  testing::DevsimRunner device;
  ASSERT_TRUE(device.Start(address, {"--model", "27"})) << device.failure();

  ParamBlock block;
  ASSERT_EQ(Connect(address, block), link::WM_LINK_CONNECTED);
  ASSERT_EQ(block.modelIndex, 27);
  block.linkRows[0] = {true, false, "0"};
  // The spaces go and the second decimal is cut, not rounded: 2.59 reads back as 2.5, not 2.6.
  block.linkRows[1] = {true, true, " 2.59 "};
  block.pingHost[0] = " 10.9.9.9\t";
  block.pingTimeoutText = "1.55";
  // The leading number is kept and the text behind it dropped, so this reads back as 4.
  block.pingErrorCountText = " 4x";
  block.pingTarget = 0;  // "全DO"
  block.ntpServer[1] = "  ";

  SettingsWriteResult composed = ComposeSettingsWrite(block);
  ASSERT_TRUE(composed.ok) << composed.errorText;
  testing::RecordingContext writer(address);
  link::SettingsWriteWorker(writer, composed.message);
  ASSERT_EQ(writer.Messages().size(), 1u);
  ASSERT_EQ(writer.Messages()[0].message, link::WM_SETTINGS_WRITTEN);

  ParamBlock readBack;
  ASSERT_EQ(Connect(address, readBack), link::WM_LINK_CONNECTED);
  // The fields are compared one by one because the texts read back differ from those in block.
  EXPECT_EQ(readBack.linkRows[0], (LinkRow{true, false, "3.0"}));
  EXPECT_EQ(readBack.linkRows[1], (LinkRow{true, true, "2.5"}));
  EXPECT_EQ(readBack.pingHost[0], "10.9.9.9");
  EXPECT_EQ(readBack.pingTimeoutText, "1.5");
  EXPECT_EQ(readBack.pingErrorCountText, "4");
  EXPECT_EQ(readBack.pingTarget, 0);
  EXPECT_EQ(readBack.reportedPingTarget, kAllOutputsValue);
  EXPECT_EQ(readBack.ntpServer[1], "");
}

}  // namespace
}  // namespace vantrel::model
