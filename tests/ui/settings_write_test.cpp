// The settings write and the buzzer test through real clicks on the real
// window, against the simulated device; what the device received is read
// from its own record and compared with the bytes written out here.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <ostream>
#include <string>
#include <vector>

#include "devsim_runner.h"
#include "link/exchange.h"
#include "recording_context.h"
#include "settings_panel_steps.h"
#include "test_addresses.h"
#include "ui/window/control_ids.h"
#include "window_fixture.h"

namespace vantrel::ui {
namespace {

using testing::ActivateWindow;
using testing::ClickControl;
using testing::PressKey;
using testing::TypeInto;
using testing::WaitFor;
using testing::WindowUnderTest;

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

// The window connected to a recorded simulated device, active.
class WriteFixture {
 public:
  WriteFixture(TestAddressSlot slot, std::vector<std::string> deviceArgs = {},
               const std::string& firstRequest = "")
      : address_(TestAddress(slot)) {
    if (!device_.StartRecorded(address_, deviceArgs)) {
      ADD_FAILURE() << device_.failure();
      return;
    }
    if (!firstRequest.empty()) {
      // Settings the device holds before the window connects.
      vantrel::testing::RecordingContext context(address_);
      if (link::ExchangeCommand(context, link::ExchangeCompletion::kNone, firstRequest, nullptr,
                                link::ReplyTimeLimit::kEachReceive) != 0) {
        ADD_FAILURE() << "the device did not take the first request";
        return;
      }
    }
    ready_ = fixture_.Init() && Connect();
  }

  bool Connect() {
    return fixture_.ConnectTo(address_) && window().IsConnected() && ActivateWindow(window());
  }

  bool ready() const { return ready_; }
  WindowUnderTest& fixture() { return fixture_; }
  CVantrelDlg& window() { return fixture_.window(); }
  vantrel::testing::DevsimRunner& device() { return device_; }
  std::vector<std::string> Received() const { return device_.ReceivedTcp(); }

 private:
  std::string address_;
  vantrel::testing::DevsimRunner device_;
  WindowUnderTest fixture_;
  bool ready_ = false;
};

TEST(SettingsWrite, TheDeviceGetsWhatTheOperatorSetAndShowsItAtTheNextConnect) {
  WriteFixture f(kSettingsWriteRoundTrip);
  ASSERT_TRUE(f.ready());
  CVantrelDlg& window = f.window();
  const std::size_t receivedBefore = f.Received().size();

  TypeInto(window, id::kLinkRows[4].seconds, "12.34");
  ClickControl(window, id::kLinkRows[2].check);
  TypeInto(window, id::kPingHost1 + 1, "  10.1.2.3  ");
  ClickControl(window, id::kPingErrorCount);
  PressKey(Qt::Key_Tab);   // the error-action list, on entry 1
  PressKey(Qt::Key_Down);  // 2
  PressKey(Qt::Key_Down);  // 3
  PressKey(Qt::Key_Tab);   // the target list, on "全DO"
  PressKey(Qt::Key_Down);  // DO1
  PressKey(Qt::Key_Down);  // DO2
  TypeInto(window, id::kNtpServer1 + 2, "ntp3.example");
  ClickControl(window, id::kLinkRows[0].timed);
  TypeInto(window, id::kLinkRows[0].seconds, "500");

  // The success box comes with its own event loop, which hides the busy
  // indicator that the handler ended before it showed the box.
  bool busyAtBox = true;
  f.fixture().messages().whileShown = [&] {
    QCoreApplication::processEvents();
    busyAtBox = f.fixture().Visible(id::kBusyBar);
  };
  // Row 0's seconds edit still has the focus: the click on the write button
  // takes it, which corrects 500 to 180.0 before the write reads it.
  ClickControl(window, id::kWriteSettings);
  EXPECT_EQ(window.ControlText(id::kLinkRows[0].seconds), "180.0");
  ASSERT_TRUE(WaitFor([&] { return !f.fixture().messages().shown.empty(); }));

  std::vector<std::string> received = f.Received();
  ASSERT_EQ(received.size(), receivedBefore + 1);
  EXPECT_EQ(received.back(), kChangedMessage);
  EXPECT_EQ(f.fixture().messages().Texts(), std::vector<std::string>{kWrittenText});
  EXPECT_EQ(f.fixture().messages().shown[0].buttons, MessageButtons::kOk);
  EXPECT_EQ(f.fixture().messages().shown[0].caption, ApplicationName());
  EXPECT_FALSE(busyAtBox);
  EXPECT_TRUE(f.fixture().Visible(id::kStatusLine));
  // The trace holds the whole message and nothing else.
  EXPECT_EQ(window.Link()->Trace().Text(), kChangedMessage);

  // Disconnect and connect again: the device reports what it was sent.
  ClickControl(window, id::kConnect);
  ASSERT_FALSE(window.IsConnected());
  ASSERT_TRUE(f.Connect());
  EXPECT_TRUE(window.IsChecked(id::kLinkRows[0].check));
  EXPECT_TRUE(window.IsChecked(id::kLinkRows[0].timed));
  EXPECT_EQ(window.ControlText(id::kLinkRows[0].seconds), "180.0");
  EXPECT_TRUE(window.IsChecked(id::kLinkRows[2].check));
  EXPECT_TRUE(window.IsChecked(id::kLinkRows[4].timed));
  EXPECT_EQ(window.ControlText(id::kLinkRows[4].seconds), "12.3");
  EXPECT_TRUE(window.IsChecked(id::kLinkRows[2].continuous));
  EXPECT_EQ(window.ControlText(id::kPingHost1 + 1), "10.1.2.3");
  EXPECT_EQ(window.ListSelection(id::kPingAction), 3);
  EXPECT_EQ(window.ListSelection(id::kPingTarget), 2);
  EXPECT_EQ(window.ControlText(id::kNtpServer1 + 2), "ntp3.example");
  EXPECT_EQ(f.fixture().messages().shown.size(), 1u);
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

class SettingsRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(SettingsRangeTest, StopsTheWriteWithItsMessageAndSendsNothing) {
  const RangeCase& c = GetParam();
  WriteFixture f(c.slot, {}, c.deviceSettings);
  ASSERT_TRUE(f.ready());
  CVantrelDlg& window = f.window();
  // Values the device reported; no edit had the focus to correct them.
  ASSERT_EQ(window.ControlText(c.field), c.fieldText);
  const std::size_t receivedBefore = f.Received().size();
  const std::string traceBefore = window.Link()->Trace().Text();

  ClickControl(window, id::kWriteSettings);
  QTest::qWait(100);

  EXPECT_EQ(f.fixture().messages().Texts(), std::vector<std::string>{c.message});
  EXPECT_EQ(f.fixture().messages().shown[0].buttons, MessageButtons::kOk);
  EXPECT_EQ(f.fixture().messages().shown[0].caption, ApplicationName());
  EXPECT_EQ(f.Received().size(), receivedBefore);
  EXPECT_EQ(window.Link()->Trace().Text(), traceBefore);
  EXPECT_EQ(window.Workers().Running(), 0);
  EXPECT_FALSE(f.fixture().Visible(id::kBusyBar));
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
    [](const ::testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

TEST(SettingsWrite, ADeviceThatHasGoneAwayShowsTheFailureAndNeverTheSuccess) {
  WriteFixture f(kSettingsDeviceGone);
  ASSERT_TRUE(f.ready());
  ASSERT_EQ(f.device().Stop(), 0);

  ClickControl(f.window(), id::kWriteSettings);
  ASSERT_TRUE(WaitFor([&] { return !f.fixture().messages().shown.empty(); }));
  ASSERT_TRUE(WaitFor([&] { return !f.fixture().Visible(id::kBusyBar); }));
  EXPECT_EQ(f.window().Workers().Running(), 0);

  // The buzzer test's failure comes the same way.
  f.fixture().messages().answer = MessageAnswer::kOk;
  ClickControl(f.window(), id::kBuzzerTest);
  ASSERT_TRUE(WaitFor([&] { return f.fixture().messages().shown.size() == 3; }));
  QTest::qWait(100);
  EXPECT_EQ(
      f.fixture().messages().Texts(),
      (std::vector<std::string>{"接続エラー : 10061", kBuzzerQuestion, "接続エラー : 10061"}));
}

TEST(SettingsWrite, ASecondWriteWhileTheFirstRunsSendsItsOwnMessage) {
  // The device takes each settings write and never answers it.
  WriteFixture f(kSettingsOverlappingWrites, {"--fault", "silent", "--fault-on", "WRITE"});
  ASSERT_TRUE(f.ready());
  CVantrelDlg& window = f.window();
  const std::size_t receivedBefore = f.Received().size();

  TypeInto(window, id::kNtpServer1, "first.example");
  ClickControl(window, id::kWriteSettings);
  ASSERT_TRUE(WaitFor([&] { return f.Received().size() == receivedBefore + 1; }));
  EXPECT_TRUE(f.fixture().Visible(id::kBusyBar));
  TypeInto(window, id::kNtpServer1, "second.example");
  ClickControl(window, id::kWriteSettings);
  ASSERT_TRUE(WaitFor([&] { return f.Received().size() == receivedBefore + 2; }));
  EXPECT_EQ(window.Workers().Running(), 2);
  EXPECT_TRUE(f.fixture().messages().shown.empty());

  // The device ends both connections without a word: each write ends.
  ASSERT_EQ(f.device().Stop(), 0);
  ASSERT_TRUE(WaitFor([&] { return f.fixture().messages().shown.size() == 2; }));
  EXPECT_EQ(f.fixture().messages().Texts(), (std::vector<std::string>{kWrittenText, kWrittenText}));
  std::vector<std::string> received = f.Received();
  ASSERT_EQ(received.size(), receivedBefore + 2);
  EXPECT_EQ(received[receivedBefore], UnchangedMessageWithNtp1("first.example"));
  EXPECT_EQ(received[receivedBefore + 1], UnchangedMessageWithNtp1("second.example"));
  EXPECT_EQ(window.Link()->Trace().Text(), UnchangedMessageWithNtp1("second.example"));
}

TEST(BuzzerTest, OkSendsTheOneSecondSoundOnTheWindowsThreadAndCancelSendsNothing) {
  WriteFixture f(kSettingsBuzzerTest);
  ASSERT_TRUE(f.ready());
  CVantrelDlg& window = f.window();
  std::vector<std::string> expected = f.Received();

  f.fixture().messages().answer = MessageAnswer::kCancel;
  ClickControl(window, id::kBuzzerTest);
  ASSERT_EQ(f.fixture().messages().shown.size(), 1u);
  EXPECT_EQ(f.fixture().messages().shown[0].text, kBuzzerQuestion);
  EXPECT_EQ(f.fixture().messages().shown[0].buttons, MessageButtons::kOkCancel);
  EXPECT_EQ(f.fixture().messages().shown[0].caption, ApplicationName());
  EXPECT_EQ(f.Received(), expected);

  f.fixture().messages().answer = MessageAnswer::kOk;
  ClickControl(window, id::kBuzzerTest);
  // Done when the click returns: the exchange ran on the window's thread.
  expected.push_back("BZTEST\r\n1000\r\nEND\r\n");
  EXPECT_EQ(f.Received(), expected);
  EXPECT_EQ(window.Workers().Running(), 0);
  QTest::qWait(100);
  EXPECT_EQ(f.fixture().messages().Texts(),
            (std::vector<std::string>{kBuzzerQuestion, kBuzzerQuestion}));
  EXPECT_FALSE(f.fixture().Visible(id::kBusyBar));
  EXPECT_EQ(f.Received(), expected);
}

// A click that reaches the window while its thread runs the buzzer test
// (queued behind the exchange) is dropped: one question, one BZTEST.
TEST(SettingsWrite, AClickQueuedDuringTheBuzzerTestDoesNothing) {
  WriteFixture f(kSettingsBuzzerTestQueuedClick);
  ASSERT_TRUE(f.ready());
  CVantrelDlg& window = f.window();
  std::vector<std::string> expected = f.Received();
  auto* button = f.fixture().Get<QPushButton>(id::kBuzzerTest);
  const QPointF centre = QRectF(button->rect()).center();
  const QPointF global = button->mapToGlobal(centre);
  f.fixture().messages().answer = MessageAnswer::kOk;
  bool clickedAgain = false;
  f.fixture().messages().whileShown = [&] {
    if (clickedAgain) {
      return;
    }
    clickedAgain = true;
    // The operator clicks again while the box closes and the exchange runs.
    QCoreApplication::postEvent(
        button, new QMouseEvent(QEvent::MouseButtonPress, centre, global, Qt::LeftButton,
                                Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(
        button, new QMouseEvent(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton,
                                Qt::NoButton, Qt::NoModifier));
  };
  ClickControl(window, id::kBuzzerTest);
  QTest::qWait(200);
  expected.push_back("BZTEST\r\n1000\r\nEND\r\n");
  EXPECT_EQ(f.Received(), expected);
  EXPECT_EQ(f.fixture().messages().Texts(), std::vector<std::string>{kBuzzerQuestion});
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // the wait cursor has gone
  // The button itself still works.
  ClickControl(window, id::kBuzzerTest);
  EXPECT_EQ(f.fixture().messages().shown.size(), 2u);
}

}  // namespace
}  // namespace vantrel::ui
