// Connects through the real connect button against the simulated device on
// a loopback address of the test's own, and checks what the operator sees.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "behaviour/window_test.h"
#include "devsim_runner.h"
#include "free_ports.h"
#include "link/exchange.h"
#include "link/messages.h"
#include "scoped_time_zone.h"
#include "scripted_peer.h"
#include "test_addresses.h"
#include "ui/window/clock_panel.h"
#include "ui/window/control_ids.h"
#include "ui/window/window_messages.h"

namespace vantrel::ui {
namespace {

using testing::Key;
using testing::WindowSetup;
using testing::WindowTest;
using vantrel::testing::ScopedTimeZone;

// The controls of each group that the connected layout shows.
const std::vector<int> kClockGroup = {id::kClockGroup,       id::kOffsetLabel, id::kPcClockLabel,
                                      id::kDeviceClockLabel, id::kOffset,      id::kPcClock,
                                      id::kDeviceClock,      id::kSyncClock};
const std::vector<int> kNtpGroup = {id::kNtpGroup, 1082, 1083, 1084, 1045, 1046, 1047};
const std::vector<int> kBuzzerGroup = {id::kLinkGroup, id::kBuzzerGroup, id::kBuzzerTest};
const std::vector<int> kPingGroup = {id::kPingGroup, 1072, 1073, 1074, 1075, 1076,
                                     1077,           1078, 1079, 1080, 1033, 1034,
                                     1035,           1036, 1037, 1038, 1039, id::kPingAction,
                                     id::kPingTarget};
const std::vector<int> kLogGroup = {id::kLogGroup, id::kLogCountText, id::kLogFetch,
                                    id::kLogDelete};

class ConnectFlow : public WindowTest {
 protected:
  std::vector<int> HiddenOf(const std::vector<int>& ids) {
    std::vector<int> hidden;
    for (int control : ids) {
      if (!Shown(control)) {
        hidden.push_back(control);
      }
    }
    return hidden;
  }

  std::vector<int> ShownOf(const std::vector<int>& ids) {
    std::vector<int> shown;
    for (int control : ids) {
      if (Shown(control)) {
        shown.push_back(control);
      }
    }
    return shown;
  }

  void ExpectDisconnectedLayout() {
    // The busy indicator goes with the WM_BUSY_END that the result's handler posted.
    EXPECT_TRUE(WaitFor([&] { return !Shown(id::kBusyBar); }));
    EXPECT_TRUE(Shown(id::kStatusLine));
    EXPECT_EQ(Text(id::kConnect), "接続");
    EXPECT_TRUE(Enabled(id::kConnect));
    EXPECT_EQ(Text(id::kConnectionStatus), "");
    EXPECT_TRUE(Enabled(id::kAddress));
    EXPECT_TRUE(Enabled(id::kAdapterList));
    EXPECT_FALSE(Enabled(id::kWriteSettings));
    for (const auto* group : {&kClockGroup, &kNtpGroup, &kBuzzerGroup, &kPingGroup, &kLogGroup}) {
      EXPECT_EQ(ShownOf(*group), std::vector<int>{});
    }
    for (const id::LinkRowIds& row : id::kLinkRows) {
      EXPECT_FALSE(Shown(row.check));
      EXPECT_FALSE(Checked(row.check));
      EXPECT_TRUE(Checked(row.continuous));
      EXPECT_FALSE(Enabled(row.seconds));
    }
  }
};

TEST_F(ConnectFlow, Model24ShowsItsRowsAndGroupsThenDisconnects) {
  ScopedTimeZone zone("UTC");
  // The device's clock starts at 2000/01/01 00:01:40.
  ASSERT_TRUE(StartDevice(kConnectModel24, {"--clock", "100"}));
  WindowSetup setup;
  setup.tickCount = [] { return 0xFFFFFF00u; };  // the window's tick, still
  ASSERT_TRUE(OpenWindow(setup));
  ASSERT_TRUE(Connect());

  EXPECT_TRUE(messages().shown.empty());
  EXPECT_EQ(Text(id::kConnect), "切断");
  EXPECT_TRUE(Enabled(id::kConnect));
  EXPECT_EQ(Text(id::kConnectionStatus), "接続中 : KV-401 シリーズ");
  EXPECT_FALSE(Enabled(id::kAddress));
  EXPECT_FALSE(Enabled(id::kAdapterList));
  EXPECT_TRUE(Enabled(id::kWriteSettings));
  EXPECT_TRUE(WaitFor([&] { return !Shown(id::kBusyBar); }));
  EXPECT_TRUE(Shown(id::kStatusLine));

  // Every group the device reported, and the log group for its LOGMAX.
  for (const auto* group : {&kClockGroup, &kNtpGroup, &kBuzzerGroup, &kPingGroup, &kLogGroup}) {
    EXPECT_EQ(HiddenOf(*group), std::vector<int>{});
  }
  EXPECT_EQ(Text(id::kLogCountText), "ログ数 : 40");
  EXPECT_EQ(Text(id::kLogOffset), "0");
  EXPECT_EQ(Text(id::kLogFetchCount), "40");

  // Five rows with the model's labels; the other three stay hidden.
  const char* labels[] = {"DI1", "DI2", "DO1", "DO2", "PINGエラー"};
  for (int row = 0; row < 8; ++row) {
    const id::LinkRowIds& ids = id::kLinkRows[row];
    bool used = row < 5;
    for (int control : {ids.check, ids.continuous, ids.timed, ids.seconds}) {
      EXPECT_EQ(Shown(control), used) << "row " << row << " control " << control;
    }
    if (used) {
      EXPECT_EQ(Text(ids.check), labels[row]);
      EXPECT_TRUE(Enabled(ids.check));
    }
  }

  // The controls show what the device's pairs put in the block: row 1 is
  // linked for a set time, row 2 is not linked.
  EXPECT_TRUE(Checked(id::kLinkRows[1].check));
  EXPECT_TRUE(Checked(id::kLinkRows[1].timed));
  EXPECT_EQ(Text(id::kLinkRows[1].seconds), "2.5");
  EXPECT_TRUE(Enabled(id::kLinkRows[1].seconds));
  EXPECT_FALSE(Checked(id::kLinkRows[2].check));
  EXPECT_FALSE(Enabled(id::kLinkRows[2].continuous));
  EXPECT_EQ(Text(id::kPingHost1), "192.168.0.1");
  EXPECT_EQ(Text(id::kPingTimeout), "1.5");
  EXPECT_EQ(Text(id::kPingInterval), "60.0");
  EXPECT_EQ(ui().ListSelection(id::kPingAction), 1);
  EXPECT_EQ(ui().ListEntries(id::kPingTarget), (std::vector<std::string>{"全DO", "DO1", "DO2"}));
  EXPECT_EQ(ui().ListSelection(id::kPingTarget), 0);
  EXPECT_TRUE(Enabled(id::kPingAction));
  EXPECT_TRUE(Enabled(id::kPingTarget));
  EXPECT_EQ(Text(id::kNtpServer1), "ntp.example");
  EXPECT_NE(probe().TraceText().find("MODEL : 24"), std::string::npos);

  // The device reported NTP keys: its clock was read after the connect, on
  // the window's tick count, which stands still: the display shows the
  // reading itself, the seconds the device ran before it was read.
  ui().FireTimer(kClockTimer);
  EXPECT_TRUE(Text(id::kDeviceClock).starts_with("2000/01/01 00:01:")) << Text(id::kDeviceClock);

  ASSERT_TRUE(Click(id::kConnect));
  ExpectDisconnectedLayout();
  ui().FireTimer(kClockTimer);
  EXPECT_EQ(Text(id::kDeviceClock), "");
  EXPECT_TRUE(messages().shown.empty());
  EXPECT_EQ(probe().RunningWorkers(), 0);
}

// The PING target list holds each unit's outputs, however the units follow
// one another; a unit with the list of the one before shows its own choice.
TEST_F(ConnectFlow, TargetListFollowsEachUnit) {
  ASSERT_TRUE(StartDevice(kTargetListModel24));
  const std::string model24 = address();
  const std::string noOutputs = TestAddress(kTargetListNoOutputs);
  // The window sends no clock datagram here, so the second unit takes a
  // clock-set port of its own: under Wine the first one's holds 30718 on
  // every address.
  const std::vector<vantrel::testing::DevicePortPair> ports = vantrel::testing::FreeDevicePorts(1);
  ASSERT_EQ(ports.size(), 1u);
  vantrel::testing::DevsimRunner second;
  ASSERT_TRUE(second.Start(noOutputs, {"--model", "2", "--udp-port", std::to_string(ports[0].udp)}))
      << second.failure();
  ASSERT_TRUE(OpenWindow());
  const std::vector<std::string> twoOutputs = {"全DO", "DO1", "DO2"};

  ASSERT_TRUE(ConnectTo(model24));
  EXPECT_EQ(ui().ListEntries(id::kPingTarget), twoOutputs);
  // The operator chooses DO2 and does not write it.
  ui().FocusControl(id::kPingTarget);
  ui().PressKey(Key::kDown);
  ui().PressKey(Key::kDown);
  ASSERT_EQ(ui().ListSelection(id::kPingTarget), 2);
  ASSERT_TRUE(Click(id::kConnect));
  ASSERT_TRUE(ConnectTo(model24));
  EXPECT_EQ(ui().ListEntries(id::kPingTarget), twoOutputs);
  EXPECT_EQ(ui().ListSelection(id::kPingTarget), 0);  // the unit's own
  ASSERT_TRUE(Click(id::kConnect));

  ASSERT_TRUE(ConnectTo(noOutputs));
  EXPECT_EQ(ui().ListEntries(id::kPingTarget), std::vector<std::string>{"全DO"});
  EXPECT_EQ(ui().ListSelection(id::kPingTarget), 0);
  ASSERT_TRUE(Click(id::kConnect));

  ASSERT_TRUE(ConnectTo(model24));
  EXPECT_EQ(ui().ListEntries(id::kPingTarget), twoOutputs);
  EXPECT_EQ(ui().ListSelection(id::kPingTarget), 0);
}

TEST_F(ConnectFlow, ModelWithoutOutputsDisablesBothPingLists) {
  ASSERT_TRUE(StartDevice(kNoOutputsModel, {"--model", "2"}));
  ASSERT_TRUE(OpenWindow());
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(ShowsConnected());

  EXPECT_EQ(Text(id::kConnectionStatus), "接続中 : KV-203 シリーズ");
  // The device reported action 1; a model without outputs shows "なし".
  EXPECT_EQ(ui().ListSelection(id::kPingAction), 0);
  EXPECT_EQ(ui().ListEntries(id::kPingAction).at(0), "なし");
  EXPECT_FALSE(Enabled(id::kPingAction));
  EXPECT_FALSE(Enabled(id::kPingTarget));
  EXPECT_EQ(ui().ListEntries(id::kPingTarget), std::vector<std::string>{"全DO"});
  for (int row = 0; row < 8; ++row) {
    EXPECT_EQ(Shown(id::kLinkRows[row].check), row < 7);
    if (row < 7) {
      EXPECT_EQ(Text(id::kLinkRows[row].check), "DI" + std::to_string(row + 1));
    }
  }
}

TEST_F(ConnectFlow, DeviceWithoutNtpKeysShowsNoClockAndReadsNoTime) {
  ASSERT_TRUE(StartDevice(kNoNtp, {"--groups", "buzzer,ping"}));
  ASSERT_TRUE(OpenWindow());
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(ShowsConnected());
  EXPECT_EQ(ShownOf(kClockGroup), std::vector<int>{});
  EXPECT_EQ(ShownOf(kNtpGroup), std::vector<int>{});
  EXPECT_EQ(HiddenOf(kPingGroup), std::vector<int>{});
  ui().FireTimer(kClockTimer);
  EXPECT_EQ(Text(id::kDeviceClock), "");
  // Only the connect's GETPARAM reached the device: no TIME.
  EXPECT_EQ(Received(), std::vector<std::string>{"GETPARAM\r\n"});
}

// The trace text as the pane shows it, with line feeds for CR LF.
std::string WithLineFeeds(std::string text) {
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) {
    text.erase(at, 1);
  }
  return text;
}

// The trace text is complete when a connect's result is handled. The hidden
// pane is filled only when it shows; shown, it follows each result.
TEST_F(ConnectFlow, TraceIsCompleteAtTheResultAndTheHiddenPaneFillsWhenItShows) {
  ASSERT_TRUE(StartDevice(kTracePane));
  ASSERT_TRUE(OpenWindow());
  std::string traceAtResult;
  window().window().AddConnectFinishedListener([&](bool) { traceAtResult = probe().TraceText(); });
  ASSERT_TRUE(Connect());

  const std::string trace = probe().TraceText();
  EXPECT_NE(trace.find("MODEL : 24\r\n"), std::string::npos);
  EXPECT_NE(trace.find("LOGMAX : 40\r\n"), std::string::npos);
  EXPECT_EQ(traceAtResult, trace);
  EXPECT_EQ(Text(id::kTrace), "");
  // The program shows the pane (it never does for the operator).
  window().window().ShowControl(id::kTrace, true);
  ASSERT_TRUE(Shown(id::kTrace));
  EXPECT_EQ(Text(id::kTrace), WithLineFeeds(trace));

  // The next connect's trace replaces it: the device is gone now.
  ASSERT_TRUE(Click(id::kConnect));  // disconnects
  ASSERT_TRUE(ShowsDisconnected());
  device().Stop();
  ASSERT_TRUE(Connect());
  EXPECT_EQ(messages().Texts(), std::vector<std::string>{"接続エラー : 3: 10061"});
  EXPECT_EQ(traceAtResult, "接続失敗 err=10061\r\n");
  EXPECT_EQ(Text(id::kTrace), "接続失敗 err=10061\n");
}

struct FailureCase {
  const char* name;
  TestAddressSlot slot;
  std::vector<std::string>
      deviceArgs;  // empty: no device; {"silent"}: a listener that never answers
  const char* message;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
  *out << c.name;
}

class ConnectFailureTest : public ConnectFlow, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ConnectFailureTest, ShowsBothNumbersThenTheDisconnectedLayout) {
  const FailureCase& c = GetParam();
  std::string address = c.slot == TestAddressSlot{} ? "nosuchhost.invalid" : TestAddress(c.slot);
  std::unique_ptr<vantrel::testing::SilentListener> silent;
  if (c.deviceArgs == std::vector<std::string>{"silent"}) {
    silent = std::make_unique<vantrel::testing::SilentListener>(address);
    ASSERT_TRUE(silent->Ready());
  } else if (!c.deviceArgs.empty()) {
    ASSERT_TRUE(StartDevice(c.slot, c.deviceArgs));
  }
  ASSERT_TRUE(OpenWindow());
  // The box comes before the layout changes: the button is still disabled then.
  bool buttonEnabledAtBox = true;
  messages().whileShown = [&] { buttonEnabledAtBox = Enabled(id::kConnect); };
  ASSERT_TRUE(ConnectTo(address));

  EXPECT_EQ(messages().Texts(), std::vector<std::string>{c.message});
  EXPECT_EQ(messages().shown[0].caption, ApplicationName());
  EXPECT_EQ(messages().shown[0].buttons, MessageButtons::kOk);
  EXPECT_FALSE(buttonEnabledAtBox);
  ExpectDisconnectedLayout();
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ConnectFailureTest,
    ::testing::Values(
        FailureCase{"AddressDoesNotResolve", TestAddressSlot{}, {}, "接続エラー : 2: -1"},
        FailureCase{"Refused", kRefused, {}, "接続エラー : 3: 10061"},
        FailureCase{"NoAnswer", kNoAnswer, {"silent"}, "接続エラー : 3: 10060"},
        FailureCase{"ClosedBeforeTheEndMark",
                    kCloseEarly,
                    {"--fault", "close-early", "--fault-on", "GETPARAM"},
                    "接続エラー : 4: 1"},
        FailureCase{"UnknownModel", kUnknownModel, {"--model", "48"}, "接続エラー : 5: 0"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(ConnectFlow, UnknownModelHidesTheLogGroupItsCountHadShown) {
  ASSERT_TRUE(StartDevice(kUnknownModelLogGroup, {"--model", "48"}));
  ASSERT_TRUE(OpenWindow());
  bool logShownAtBox = false;
  messages().whileShown = [&] { logShownAtBox = Shown(id::kLogGroup); };
  ASSERT_TRUE(Connect());
  // LOGMAX came before the rejected MODEL: shown, then hidden by the layout.
  EXPECT_EQ(messages().Texts(), std::vector<std::string>{"接続エラー : 5: 0"});
  EXPECT_TRUE(logShownAtBox);
  EXPECT_EQ(Text(id::kLogCountText), "ログ数 : 40");
  EXPECT_FALSE(Shown(id::kLogGroup));
}

TEST_F(ConnectFlow, BasicModeIsRefused) {
  ASSERT_TRUE(StartDevice(kBasicMode, {"--newold", "0"}));
  ASSERT_TRUE(OpenWindow());
  bool buttonEnabledAtBox = true;
  messages().whileShown = [&] { buttonEnabledAtBox = Enabled(id::kConnect); };
  ASSERT_TRUE(Connect());
  EXPECT_EQ(messages().Texts(), std::vector<std::string>{"BASICモードでは使用できません。"});
  EXPECT_FALSE(buttonEnabledAtBox);
  ExpectDisconnectedLayout();
}

TEST_F(ConnectFlow, BlankAddressAsksForOneAndStartsNothing) {
  ASSERT_TRUE(OpenWindow());
  ASSERT_TRUE(ui().TypeText(id::kAddress, "  \t "));
  ASSERT_TRUE(Click(id::kConnect));
  EXPECT_EQ(messages().Texts(), std::vector<std::string>{"接続先を入力してください。"});
  EXPECT_TRUE(Enabled(id::kConnect));
  EXPECT_EQ(probe().RunningWorkers(), 0);
  ui().Pause(50);
  EXPECT_FALSE(Shown(id::kBusyBar));
  EXPECT_EQ(probe().DeviceAddress(), "");
}

TEST_F(ConnectFlow, AddressGoesToTheLinkWithItsBlanks) {
  ASSERT_TRUE(StartDevice(kTrailingBlank));
  ASSERT_TRUE(OpenWindow());
  ASSERT_TRUE(ConnectTo(address() + " "));
  EXPECT_EQ(probe().DeviceAddress(), address() + " ");
  EXPECT_TRUE(ShowsConnected());
}

TEST_F(ConnectFlow, FirstBusyEndHidesTheIndicatorWhileAnotherOperationRuns) {
  // The parameter reply trickles in for a few seconds.
  ASSERT_TRUE(StartDevice(kOverlappingBusy, {"--chunk", "16", "--chunk-delay", "150"}));
  ASSERT_TRUE(OpenWindow());
  window().TypeAddress(address());
  window().ClickConnect();
  ASSERT_TRUE(WaitFor([&] { return Shown(id::kBusyBar); }));
  EXPECT_FALSE(Shown(id::kStatusLine));

  // A second operation starts and fails, from a thread of its own.
  std::shared_ptr<WindowLink> link = probe().Link();
  std::jthread other([link] {
    link->Mailbox().Post(BusyBegin{});
    link->PostResult(link::ExchangeFailed{link::kFailCommunication, 10060});
  });
  other.join();
  ASSERT_TRUE(WaitFor([&] { return !messages().shown.empty(); }));
  EXPECT_EQ(messages().Texts(), std::vector<std::string>{"通信エラー : 10060"});
  ASSERT_TRUE(WaitFor([&] { return !Shown(id::kBusyBar); }));
  // The connect still runs, and the indicator is gone all the same.
  EXPECT_EQ(probe().RunningWorkers(), 1);
  EXPECT_FALSE(Enabled(id::kConnect));
  EXPECT_TRUE(Shown(id::kStatusLine));

  ASSERT_TRUE(WaitFor([&] { return ShowsConnected(); }));
  EXPECT_FALSE(Shown(id::kBusyBar));
  EXPECT_EQ(messages().shown.size(), 1u);
}

TEST_F(ConnectFlow, RowsFollowTheirOwnCheckBoxAndRadios) {
  ASSERT_TRUE(StartDevice(kLinkRowClicks));
  ASSERT_TRUE(OpenWindow());
  ASSERT_TRUE(Connect());
  const id::LinkRowIds& row0 = id::kLinkRows[0];  // linked, continuous
  const id::LinkRowIds& row1 = id::kLinkRows[1];  // linked, for a set time
  ASSERT_TRUE(Checked(row0.check));
  ASSERT_TRUE(Checked(row1.timed));

  ASSERT_TRUE(Click(row0.timed));
  EXPECT_TRUE(Checked(row0.timed));
  EXPECT_FALSE(Checked(row0.continuous));
  EXPECT_TRUE(Enabled(row0.seconds));
  EXPECT_TRUE(Checked(row1.timed));  // the next row keeps its state

  ASSERT_TRUE(Click(row0.check));
  EXPECT_FALSE(Checked(row0.check));
  EXPECT_FALSE(Enabled(row0.continuous));
  EXPECT_FALSE(Enabled(row0.timed));
  EXPECT_FALSE(Enabled(row0.seconds));
  // The disabled radios take no click.
  EXPECT_FALSE(Click(row0.continuous));

  ASSERT_TRUE(Click(row0.check));
  EXPECT_TRUE(Enabled(row0.continuous));
  EXPECT_TRUE(Enabled(row0.seconds));  // "指定時間 (秒)" is still on

  ASSERT_TRUE(Click(row0.continuous));
  EXPECT_FALSE(Enabled(row0.seconds));
  EXPECT_TRUE(Checked(row1.timed));
  EXPECT_TRUE(Enabled(row1.seconds));
}

TEST_F(ConnectFlow, DisconnectEndsAnExchangeStillReadingFromTheDevice) {
  // A device that reports no pairs and then keeps every connection open
  // without another word.
  const std::string address = TestAddress(kDisconnectDuringExchange);
  vantrel::testing::PeerScript script;
  script.chunks = {"END\r\n\r\n"};
  script.holdOpen = true;
  vantrel::testing::ScriptedPeer device(address, script);
  ASSERT_TRUE(device.Listening());
  ASSERT_TRUE(OpenWindow());
  ASSERT_TRUE(ConnectTo(address));
  ASSERT_TRUE(ShowsConnected());

  // An exchange on a worker of its own (as a log fetch runs), waiting for a
  // reply that never completes.
  std::shared_ptr<WindowLink> link = probe().Link();
  std::int32_t result = 0;
  std::string reply;
  std::jthread exchange([link, &result, &reply] {
    result = link::ExchangeCommand(*link, link::ExchangeCompletion::kNone,
                                   "LOGGET\r\n0\r\n40\r\nEND\r\n\r\n", &reply,
                                   link::ReplyTimeLimit::kEachReceive);
  });
  ASSERT_TRUE(WaitFor([&] { return device.Requests().size() == 2; }));

  ASSERT_TRUE(Click(id::kConnect));
  ExpectDisconnectedLayout();
  // Ended by the disconnect as a receive failure, long before its own
  // 5-second receive time-out.
  ASSERT_TRUE(WaitFor([&] { return !messages().shown.empty(); }, 4000));
  exchange.join();
  EXPECT_EQ(result, link::kExchangeFailure);
  EXPECT_EQ(messages().Texts(), std::vector<std::string>{"通信エラー : 10060"});
  EXPECT_NE(probe().TraceText().find("受信タイムアウト"), std::string::npos);
}

TEST_F(ConnectFlow, ClosingTheWindowWhileConnectingIsClean) {
  const std::string address = TestAddress(kCloseWhileConnecting);
  vantrel::testing::SilentListener silent(address);
  ASSERT_TRUE(silent.Ready());
  ASSERT_TRUE(OpenWindow());
  window().TypeAddress(address);
  window().ClickConnect();
  std::shared_ptr<WindowLink> link = probe().Link();
  ASSERT_EQ(probe().RunningWorkers(), 1);

  ui().CloseWindow();
  EXPECT_FALSE(ui().IsWindowShown());
  CloseWindow();  // the window goes while its connect worker waits

  // The worker has ended and let go of the link; its result found no window.
  EXPECT_EQ(link.use_count(), 1);
  EXPECT_FALSE(link->Mailbox().HasTarget());
  EXPECT_FALSE(link->Mailbox().Post(BusyEnd{}));
}

}  // namespace
}  // namespace vantrel::ui
