// Connects through the real connect button against the simulated device on
// a loopback address of the test's own, and checks what the operator sees.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>
#include <ostream>
#include <thread>

#include "devsim_runner.h"
#include "link/exchange.h"
#include "link/messages.h"
#include "scripted_peer.h"
#include "test_addresses.h"
#include "ui/window/control_ids.h"
#include "ui/window/window_messages.h"
#include "window_fixture.h"

namespace vantrel::ui {
namespace {

using testing::WaitFor;
using testing::WindowUnderTest;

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

// Returns the control ids that are wrong rather than a bool, so a failed comparison with an empty
// list prints which controls they were.
std::vector<int> Hidden(WindowUnderTest& fixture, const std::vector<int>& ids) {
  std::vector<int> hidden;
  for (int control : ids) {
    if (!fixture.Visible(control)) {
      hidden.push_back(control);
    }
  }
  return hidden;
}

// Not simply the negation of Hidden: a group shown in part gives a non-empty list from both. Only
// an empty result here means the whole group is hidden.
std::vector<int> Shown(WindowUnderTest& fixture, const std::vector<int>& ids) {
  std::vector<int> shown;
  for (int control : ids) {
    if (fixture.Visible(control)) {
      shown.push_back(control);
    }
  }
  return shown;
}

// The entries in list order, read from the window itself and not through the driver. An empty list
// gives an empty vector.
std::vector<std::string> Entries(CVantrelDlg& window, int list) {
  std::vector<std::string> texts;
  for (int i = 0; i < window.ListCount(list); ++i) {
    texts.push_back(window.ListEntryText(list, i));
  }
  return texts;
}

// Shared by the tests that disconnect and those whose connect fails. Only the busy bar is waited
// for; everything after it is read once, so the layout must be in place by then. Message boxes are
// left to the caller, since a disconnect shows none and a failure shows one.
void ExpectDisconnectedLayout(WindowUnderTest& fixture) {
  // The busy indicator goes with the WM_BUSY_END that the result's handler posted.
  EXPECT_TRUE(WaitFor([&] { return !fixture.Visible(id::kBusyBar); }));
  EXPECT_TRUE(fixture.Visible(id::kStatusLine));
  EXPECT_FALSE(fixture.window().IsConnected());
  EXPECT_EQ(fixture.Text(id::kConnect), "接続");
  EXPECT_TRUE(fixture.Enabled(id::kConnect));
  EXPECT_EQ(fixture.Text(id::kConnectionStatus), "");
  EXPECT_TRUE(fixture.Enabled(id::kAddress));
  EXPECT_TRUE(fixture.Enabled(id::kAdapterList));
  EXPECT_FALSE(fixture.Enabled(id::kWriteSettings));
  for (const auto* group : {&kClockGroup, &kNtpGroup, &kBuzzerGroup, &kPingGroup, &kLogGroup}) {
    EXPECT_EQ(Shown(fixture, *group), std::vector<int>{});
  }
  // Being hidden is not enough for a row: it must also be back at unchecked, continuous and a
  // locked seconds field, or the last unit's state would linger behind the layout.
  for (const id::LinkRowIds& row : id::kLinkRows) {
    EXPECT_FALSE(fixture.Visible(row.check));
    EXPECT_FALSE(fixture.window().IsChecked(row.check));
    EXPECT_TRUE(fixture.window().IsChecked(row.continuous));
    EXPECT_FALSE(fixture.Enabled(row.seconds));
  }
  EXPECT_TRUE(fixture.window().LogText().empty());
}

// Runs one whole round against the simulator's default unit: connect, compare each part of the
// layout with what the unit reported, then disconnect and find all of it gone again.
TEST(ConnectFlow, Model24ShowsItsRowsAndGroupsThenDisconnects) {
  const std::string address = TestAddress(kConnectModel24);
  vantrel::testing::DevsimRunner device;
  ASSERT_TRUE(device.Start(address)) << device.failure();
  testing::WindowSetup setup;
  // A tick that stands still makes the clock reading exact: tickAtRead must later equal this same
  // value. It lies 256 below the point where a 32-bit count wraps to zero.
  setup.tickCount = [] { return 0xFFFFFF00u; };  // the window's tick, still
  WindowUnderTest fixture(setup);
  ASSERT_TRUE(fixture.Init());
  CVantrelDlg& window = fixture.window();
  // True here only says that a result was handled. Whether the connect succeeded is settled by the
  // checks that follow, beginning with the absence of any message box.
  ASSERT_TRUE(fixture.ConnectTo(address));

  EXPECT_TRUE(fixture.messages().shown.empty());
  EXPECT_TRUE(window.IsConnected());
  EXPECT_EQ(fixture.Text(id::kConnect), "切断");
  EXPECT_TRUE(fixture.Enabled(id::kConnect));
  EXPECT_EQ(fixture.Text(id::kConnectionStatus), "接続中 : KV-401 シリーズ");
  EXPECT_FALSE(fixture.Enabled(id::kAddress));
  EXPECT_FALSE(fixture.Enabled(id::kAdapterList));
  EXPECT_TRUE(fixture.Enabled(id::kWriteSettings));
  // Waited for because the end of the busy state is a posted message of its own, which may be
  // handled after the result was counted.
  EXPECT_TRUE(WaitFor([&] { return !fixture.Visible(id::kBusyBar); }));
  EXPECT_TRUE(fixture.Visible(id::kStatusLine));
  EXPECT_EQ(window.Block().modelIndex, 24);
  EXPECT_EQ(window.Block().capabilities, 7u);

  // Every group the device reported, and the log group for its LOGMAX.
  for (const auto* group : {&kClockGroup, &kNtpGroup, &kBuzzerGroup, &kPingGroup, &kLogGroup}) {
    EXPECT_EQ(Hidden(fixture, *group), std::vector<int>{});
  }
  EXPECT_EQ(fixture.Text(id::kLogCountText), "ログ数 : 40");
  EXPECT_EQ(fixture.Text(id::kLogOffset), "0");
  EXPECT_EQ(fixture.Text(id::kLogFetchCount), "40");

  // Five rows with the model's labels; the other three stay hidden.
  const char* labels[] = {"DI1", "DI2", "DO1", "DO2", "PINGエラー"};
  for (int row = 0; row < 8; ++row) {
    const id::LinkRowIds& ids = id::kLinkRows[row];
    // The labels array has five entries, so it may be indexed for rows 0 to 4 only; the check on
    // used below keeps rows 5 to 7 away from it.
    bool used = row < 5;
    // A row's four controls appear or vanish together, so a row that is only partly hidden fails
    // here with its number and the control's id.
    for (int control : {ids.check, ids.continuous, ids.timed, ids.seconds}) {
      EXPECT_EQ(fixture.Visible(control), used) << "row " << row << " control " << control;
    }
    if (used) {
      EXPECT_EQ(fixture.Text(ids.check), labels[row]);
      EXPECT_TRUE(fixture.Enabled(ids.check));
    }
  }

  // The controls show what the device's pairs put in the block: row 1 is
  // linked for a set time, row 2 is not linked.
  EXPECT_TRUE(window.IsChecked(id::kLinkRows[1].check));
  EXPECT_TRUE(window.IsChecked(id::kLinkRows[1].timed));
  EXPECT_EQ(fixture.Text(id::kLinkRows[1].seconds), "2.5");
  EXPECT_TRUE(fixture.Enabled(id::kLinkRows[1].seconds));
  EXPECT_FALSE(window.IsChecked(id::kLinkRows[2].check));
  // With the row's check box off, its radios are locked too, although they stay visible.
  EXPECT_FALSE(fixture.Enabled(id::kLinkRows[2].continuous));
  EXPECT_EQ(fixture.Text(id::kPingHost1), "192.168.0.1");
  EXPECT_EQ(fixture.Text(id::kPingTimeout), "1.5");
  EXPECT_EQ(fixture.Text(id::kPingInterval), "60.0");
  EXPECT_EQ(window.ListSelection(id::kPingAction), 1);
  // The first entry stands for all outputs, and one entry follows for each DO row of the model,
  // here DO1 and DO2. Selection 0 is therefore the entry for all of them.
  EXPECT_EQ(Entries(window, id::kPingTarget), (std::vector<std::string>{"全DO", "DO1", "DO2"}));
  EXPECT_EQ(window.ListSelection(id::kPingTarget), 0);
  EXPECT_TRUE(fixture.Enabled(id::kPingAction));
  EXPECT_TRUE(fixture.Enabled(id::kPingTarget));
  EXPECT_EQ(fixture.Text(id::kNtpServer1), "ntp.example");
  EXPECT_NE(window.TracePaneText().find("MODEL : 24"), std::string::npos);

  // The device reported NTP keys: its clock was read after the connect, on
  // the window's tick count.
  EXPECT_NE(window.DeviceClockReading().timeBase, 0u);
  EXPECT_EQ(window.DeviceClockReading().tickAtRead, 0xFFFFFF00u);

  // The same button now disconnects. Only the busy bar gets a wait in the check that follows, so
  // the disconnect has to change the layout within the click.
  fixture.ClickConnect();
  ExpectDisconnectedLayout(fixture);
  // A time base of zero stands for no reading: it was non-zero while connected, and the disconnect
  // must clear it.
  EXPECT_EQ(window.DeviceClockReading().timeBase, 0u);
  EXPECT_TRUE(fixture.messages().shown.empty());
  EXPECT_EQ(window.Workers().Running(), 0);
}

// The PING target list holds each unit's outputs, however the units follow
// one another; a unit with the list of the one before shows its own choice.
TEST(ConnectFlow, TargetListFollowsEachUnit) {
  const std::string model24 = TestAddress(kTargetListModel24);
  const std::string noOutputs = TestAddress(kTargetListNoOutputs);
  vantrel::testing::DevsimRunner first;
  ASSERT_TRUE(first.Start(model24)) << first.failure();
  vantrel::testing::DevsimRunner second;
  // Both units run at the same time on addresses of their own, so the window can go back and forth
  // between them without a restart in between.
  ASSERT_TRUE(second.Start(noOutputs, {"--model", "2"})) << second.failure();
  WindowUnderTest fixture;
  ASSERT_TRUE(fixture.Init());
  CVantrelDlg& window = fixture.window();
  const std::vector<std::string> twoOutputs = {"全DO", "DO1", "DO2"};

  ASSERT_TRUE(fixture.ConnectTo(model24));
  EXPECT_EQ(Entries(window, id::kPingTarget), twoOutputs);
  // The unit's own choice is entry 0, so the selection is moved to 2 first. If the reconnect kept
  // the old selection because the list is the same, the check below would read 2 instead of 0.
  window.SelectListEntry(id::kPingTarget, 2);  // a choice not written
  fixture.ClickConnect();
  ASSERT_TRUE(fixture.ConnectTo(model24));
  EXPECT_EQ(Entries(window, id::kPingTarget), twoOutputs);
  EXPECT_EQ(window.ListSelection(id::kPingTarget), 0);  // the unit's own
  fixture.ClickConnect();

  // The list has to shrink here from three entries to one, and grow back to three at the last
  // connect. Entries left over or added twice would show up in either comparison.
  ASSERT_TRUE(fixture.ConnectTo(noOutputs));
  EXPECT_EQ(Entries(window, id::kPingTarget), std::vector<std::string>{"全DO"});
  EXPECT_EQ(window.ListSelection(id::kPingTarget), 0);
  fixture.ClickConnect();

  ASSERT_TRUE(fixture.ConnectTo(model24));
  EXPECT_EQ(Entries(window, id::kPingTarget), twoOutputs);
  EXPECT_EQ(window.ListSelection(id::kPingTarget), 0);
}

// Model 2 has inputs only, so the PING action has nothing to switch. Both lists keep their
// contents but are locked, whatever action the device reported.
TEST(ConnectFlow, ModelWithoutOutputsDisablesBothPingLists) {
  const std::string address = TestAddress(kNoOutputsModel);
  vantrel::testing::DevsimRunner device;
  ASSERT_TRUE(device.Start(address, {"--model", "2"})) << device.failure();
  WindowUnderTest fixture;
  ASSERT_TRUE(fixture.Init());
  CVantrelDlg& window = fixture.window();
  ASSERT_TRUE(fixture.ConnectTo(address));
  ASSERT_TRUE(window.IsConnected());

  EXPECT_EQ(fixture.Text(id::kConnectionStatus), "接続中 : KV-203 シリーズ");
  // The device reported action 1; a model without outputs shows "なし".
  EXPECT_EQ(window.ListSelection(id::kPingAction), 0);
  EXPECT_EQ(window.ListEntryText(id::kPingAction, 0), "なし");
  EXPECT_FALSE(fixture.Enabled(id::kPingAction));
  EXPECT_FALSE(fixture.Enabled(id::kPingTarget));
  EXPECT_EQ(Entries(window, id::kPingTarget), std::vector<std::string>{"全DO"});
  // Seven rows are in use, labelled by row number plus one: row 0 is DI1 and row 6 is DI7. Row 7
  // stays hidden, and its label is not looked at.
  for (int row = 0; row < 8; ++row) {
    EXPECT_EQ(fixture.Visible(id::kLinkRows[row].check), row < 7);
    if (row < 7) {
      EXPECT_EQ(fixture.Text(id::kLinkRows[row].check), "DI" + std::to_string(row + 1));
    }
  }
}

TEST(ConnectFlow, DeviceWithoutNtpKeysShowsNoClockAndReadsNoTime) {
  const std::string address = TestAddress(kNoNtp);
  vantrel::testing::DevsimRunner device;
  // The unit reports only the buzzer and ping groups, so the keys that would bring up the clock
  // and NTP controls are left out.
  ASSERT_TRUE(device.Start(address, {"--groups", "buzzer,ping"})) << device.failure();
  WindowUnderTest fixture;
  ASSERT_TRUE(fixture.Init());
  ASSERT_TRUE(fixture.ConnectTo(address));
  ASSERT_TRUE(fixture.window().IsConnected());
  EXPECT_EQ(Shown(fixture, kClockGroup), std::vector<int>{});
  EXPECT_EQ(Shown(fixture, kNtpGroup), std::vector<int>{});
  // The ping group being fully shown proves that the connected layout was applied. Without this,
  // the two empty lists above would also pass on a window that had shown nothing at all.
  EXPECT_EQ(Hidden(fixture, kPingGroup), std::vector<int>{});
  EXPECT_EQ(fixture.window().DeviceClockReading().timeBase, 0u);
}

// The trace text as the pane shows it, with line feeds for CR LF.
std::string WithLineFeeds(std::string text) {
  // Erasing the CR moves the LF to the index just found, so the search goes on from there. For
  // "a\r\nb" the pair is found at 1 and the text becomes "a\nb". A CR without an LF after it
  // stays.
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) {
    text.erase(at, 1);
  }
  return text;
}

// The trace text is complete when a connect's result is handled. The hidden
// pane is filled only when it shows; shown, it follows each result.
TEST(ConnectFlow, TraceIsCompleteAtTheResultAndTheHiddenPaneFillsWhenItShows) {
  const std::string address = TestAddress(kTracePane);
  vantrel::testing::DevsimRunner device;
  ASSERT_TRUE(device.Start(address)) << device.failure();
  WindowUnderTest fixture;
  ASSERT_TRUE(fixture.Init());
  CVantrelDlg& window = fixture.window();
  std::string traceAtResult;
  // Takes a copy at the moment the result is handled. Comparing it with the text read afterwards
  // shows that no line was added late. The listener stays registered, so it also refills
  // traceAtResult at the second connect.
  window.AddConnectFinishedListener([&](bool) { traceAtResult = window.Link()->Trace().Text(); });
  ASSERT_TRUE(fixture.ConnectTo(address));

  const std::string trace = window.Link()->Trace().Text();
  EXPECT_NE(trace.find("MODEL : 24\r\n"), std::string::npos);
  EXPECT_NE(trace.find("LOGMAX : 40\r\n"), std::string::npos);
  EXPECT_EQ(traceAtResult, trace);
  auto* pane = fixture.Get<QPlainTextEdit>(id::kTrace);
  // The link's trace already holds the whole text here, while the pane, still hidden, has none of
  // it.
  EXPECT_TRUE(pane->toPlainText().isEmpty());
  pane->show();
  // Read straight after show(), without a wait, so the pane must fill while it is being shown. The
  // pane's text has plain line feeds, hence the conversion of the expected side.
  EXPECT_EQ(pane->toPlainText().toStdString(), WithLineFeeds(trace));

  // The next connect's trace replaces it: the device is gone now.
  fixture.ClickConnect();  // disconnects
  ASSERT_FALSE(window.IsConnected());
  // Stopped only after the disconnect, so the next connect meets an address where nothing listens
  // and is refused.
  device.Stop();
  ASSERT_TRUE(fixture.ConnectTo(address));
  EXPECT_EQ(fixture.messages().Texts(), std::vector<std::string>{"接続エラー : 3: 10061"});
  // The failure line must be the entire text: anything left from the first connect would make the
  // comparison fail. The pane is visible by now and has to follow without another show().
  EXPECT_EQ(traceAtResult, "接続失敗 err=10061\r\n");
  EXPECT_EQ(pane->toPlainText().toStdString(), "接続失敗 err=10061\n");
}

// One way for a connect to fail and the exact box text it must give. The name ends up in the
// test's name, so GoogleTest needs it to be unique and made of letters, digits or underscores.
struct FailureCase {
  const char* name;
  std::string address;
  std::vector<std::string>
      deviceArgs;  // empty: no device; {"silent"}: a listener that never answers
  const char* message;
};

// GoogleTest finds this by argument-dependent lookup and prints a case by its name; without it, a
// failure would list the struct's raw bytes.
void PrintTo(const FailureCase& c, std::ostream* out) {
  *out << c.name;
}

class ConnectFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ConnectFailureTest, ShowsBothNumbersThenTheDisconnectedLayout) {
  const FailureCase& c = GetParam();
  // Both possible peers are declared before the window and so outlive it: the window and its
  // connection are gone before the listener or the simulator ends.
  vantrel::testing::DevsimRunner device;
  std::unique_ptr<vantrel::testing::SilentListener> silent;
  // "silent" is a mark for this test and is not passed to the simulator. With an empty list
  // neither peer is started, and the connect meets an unused address or a name that does not
  // resolve.
  if (c.deviceArgs == std::vector<std::string>{"silent"}) {
    silent = std::make_unique<vantrel::testing::SilentListener>(c.address);
    ASSERT_TRUE(silent->Ready());
  } else if (!c.deviceArgs.empty()) {
    ASSERT_TRUE(device.Start(c.address, c.deviceArgs)) << device.failure();
  }
  WindowUnderTest fixture;
  ASSERT_TRUE(fixture.Init());
  // The box comes before the layout changes: the button is still disabled then.
  bool buttonEnabledAtBox = true;
  // The flag starts as true, so the later check for false also fails if no box was ever opened.
  fixture.messages().whileShown = [&] { buttonEnabledAtBox = fixture.Enabled(id::kConnect); };
  ASSERT_TRUE(fixture.ConnectTo(c.address));

  // Comparing the whole list also proves that the failure was reported exactly once, which makes
  // the index 0 below valid.
  EXPECT_EQ(fixture.messages().Texts(), std::vector<std::string>{c.message});
  EXPECT_EQ(fixture.messages().shown[0].caption, ApplicationName());
  EXPECT_EQ(fixture.messages().shown[0].buttons, MessageButtons::kOk);
  EXPECT_FALSE(buttonEnabledAtBox);
  ExpectDisconnectedLayout(fixture);
}

// The first number in the text tells how far the connect came, from 2 for a name that does not
// resolve to 5 for a model the program does not know; the second is the error's detail. The
// .invalid ending is reserved, so that name cannot exist in public DNS. The lambda at the end
// turns each case's name into the test's suffix.
INSTANTIATE_TEST_SUITE_P(
    Failures, ConnectFailureTest,
    ::testing::Values(
        FailureCase{"AddressDoesNotResolve", "nosuchhost.invalid", {}, "接続エラー : 2: -1"},
        FailureCase{"Refused", TestAddress(kRefused), {}, "接続エラー : 3: 10061"},
        FailureCase{"NoAnswer", TestAddress(kNoAnswer), {"silent"}, "接続エラー : 3: 10060"},
        FailureCase{"ClosedBeforeTheEndMark",
                    TestAddress(kCloseEarly),
                    {"--fault", "close-early", "--fault-on", "GETPARAM"},
                    "接続エラー : 4: 1"},
        FailureCase{
            "UnknownModel", TestAddress(kUnknownModel), {"--model", "48"}, "接続エラー : 5: 0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConnectFlow, UnknownModelHidesTheLogGroupItsCountHadShown) {
  const std::string address = TestAddress(kUnknownModel);
  vantrel::testing::DevsimRunner device;
  ASSERT_TRUE(device.Start(address, {"--model", "48"})) << device.failure();
  WindowUnderTest fixture;
  ASSERT_TRUE(fixture.Init());
  bool logShownAtBox = false;
  // The only moment to see the group: the box opens while the pairs are already applied but the
  // layout is not yet reset. The flag starts as false, so a box that never opens fails the test.
  fixture.messages().whileShown = [&] { logShownAtBox = fixture.Visible(id::kLogGroup); };
  ASSERT_TRUE(fixture.ConnectTo(address));
  // LOGMAX came before the rejected MODEL: shown, then hidden by the layout.
  EXPECT_TRUE(logShownAtBox);
  // Hiding the group leaves its text alone, which proves that the count really had arrived.
  EXPECT_EQ(fixture.Text(id::kLogCountText), "ログ数 : 40");
  EXPECT_FALSE(fixture.Visible(id::kLogGroup));
  // The rejected index stays in the block; the refusal does not reset it.
  EXPECT_EQ(fixture.window().Block().modelIndex, 48);
}

// Here the unit answers properly but is in a mode the program does not work with. The box has a
// sentence of its own without numbers, yet the order is that of the other failures: box first,
// then the layout.
TEST(ConnectFlow, BasicModeIsRefused) {
  const std::string address = TestAddress(kBasicMode);
  vantrel::testing::DevsimRunner device;
  ASSERT_TRUE(device.Start(address, {"--newold", "0"})) << device.failure();
  WindowUnderTest fixture;
  ASSERT_TRUE(fixture.Init());
  bool buttonEnabledAtBox = true;
  fixture.messages().whileShown = [&] { buttonEnabledAtBox = fixture.Enabled(id::kConnect); };
  ASSERT_TRUE(fixture.ConnectTo(address));
  EXPECT_EQ(fixture.messages().Texts(),
            std::vector<std::string>{"BASICモードでは使用できません。"});
  EXPECT_FALSE(buttonEnabledAtBox);
  ExpectDisconnectedLayout(fixture);
}

TEST(ConnectFlow, BlankAddressAsksForOneAndStartsNothing) {
  WindowUnderTest fixture;
  ASSERT_TRUE(fixture.Init());
  // Spaces and a tab together count as blank, so the check is not just for an empty string.
  fixture.TypeAddress("  \t ");
  // ConnectTo would not do here: no connect starts, so no result would be counted and its wait
  // would run out.
  fixture.ClickConnect();
  EXPECT_EQ(fixture.messages().Texts(), std::vector<std::string>{"接続先を入力してください。"});
  EXPECT_TRUE(fixture.Enabled(id::kConnect));
  EXPECT_EQ(fixture.window().Workers().Running(), 0);
  // Lets the event loop run for a moment, so that a busy message posted by mistake would have been
  // handled before the bar is checked.
  QTest::qWait(50);
  EXPECT_FALSE(fixture.Visible(id::kBusyBar));
  EXPECT_EQ(fixture.window().Link()->DeviceAddress(), "");
}

TEST(ConnectFlow, AddressGoesToTheLinkWithItsBlanks) {
  const std::string address = TestAddress(kTrailingBlank);
  vantrel::testing::DevsimRunner device;
  ASSERT_TRUE(device.Start(address)) << device.failure();
  WindowUnderTest fixture;
  ASSERT_TRUE(fixture.Init());
  // Only an address made of nothing but blanks is turned down. One with a trailing blank is handed
  // on unchanged, as the link's stored address shows, and the connect still succeeds.
  ASSERT_TRUE(fixture.ConnectTo(address + " "));
  EXPECT_EQ(fixture.window().Link()->DeviceAddress(), address + " ");
  EXPECT_TRUE(fixture.window().IsConnected());
}

TEST(ConnectFlow, FirstBusyEndHidesTheIndicatorWhileAnotherOperationRuns) {
  const std::string address = TestAddress(kOverlappingBusy);
  vantrel::testing::DevsimRunner device;
  // The parameter reply trickles in for a few seconds.
  ASSERT_TRUE(device.Start(address, {"--chunk", "16", "--chunk-delay", "150"})) << device.failure();
  WindowUnderTest fixture;
  ASSERT_TRUE(fixture.Init());
  // Typed and clicked separately because ConnectTo would return only after the result, and the
  // test needs the connect to be still running.
  fixture.TypeAddress(address);
  fixture.ClickConnect();
  ASSERT_TRUE(WaitFor([&] { return fixture.Visible(id::kBusyBar); }));
  EXPECT_FALSE(fixture.Visible(id::kStatusLine));

  // A second operation starts and fails, from a thread of its own.
  std::shared_ptr<WindowLink> link = fixture.window().Link();
  // Plays a second operation by posting what one would post: the start of its busy state, then a
  // failure. Nothing is sent to the device, so the running connect is not disturbed.
  std::jthread other([link] {
    link->Mailbox().Post(BusyBegin{});
    link->PostResult(link::ExchangeFailed{link::kFailCommunication, 10060});
  });
  // Joining on the window's own thread works because the posts are queued and not handled within
  // the call. The window gets to them in the wait below.
  other.join();
  ASSERT_TRUE(WaitFor([&] { return !fixture.messages().shown.empty(); }));
  EXPECT_EQ(fixture.messages().Texts(), std::vector<std::string>{"通信エラー : 10060"});
  // The busy state is not counted: two operations have begun and one has ended, and that one end
  // is enough to hide the bar.
  ASSERT_TRUE(WaitFor([&] { return !fixture.Visible(id::kBusyBar); }));
  // The connect still runs, and the indicator is gone all the same.
  EXPECT_EQ(fixture.window().Workers().Running(), 1);
  EXPECT_FALSE(fixture.Enabled(id::kConnect));
  EXPECT_TRUE(fixture.Visible(id::kStatusLine));

  ASSERT_TRUE(WaitFor([&] { return fixture.window().IsConnected(); }));
  EXPECT_FALSE(fixture.Visible(id::kBusyBar));
  // Still the one box of the second operation: the connect itself ended without a message.
  EXPECT_EQ(fixture.messages().shown.size(), 1u);
}

TEST(ConnectFlow, RowsFollowTheirOwnCheckBoxAndRadios) {
  const std::string address = TestAddress(kLinkRowClicks);
  vantrel::testing::DevsimRunner device;
  ASSERT_TRUE(device.Start(address)) << device.failure();
  WindowUnderTest fixture;
  ASSERT_TRUE(fixture.Init());
  ASSERT_TRUE(fixture.ConnectTo(address));
  CVantrelDlg& window = fixture.window();
  const id::LinkRowIds& row0 = id::kLinkRows[0];  // linked, continuous
  const id::LinkRowIds& row1 = id::kLinkRows[1];  // linked, for a set time
  ASSERT_TRUE(window.IsChecked(row0.check));
  ASSERT_TRUE(window.IsChecked(row1.timed));
  auto click = [&](int control) {
    // Clicks near the top left corner, where the indicator is. The default is the widget's centre,
    // which can miss a check box or radio that is wider than its text.
    QTest::mouseClick(QtDialogOf(window).Control(control), Qt::LeftButton, {}, QPoint(6, 6));
  };

  click(row0.timed);
  EXPECT_TRUE(window.IsChecked(row0.timed));
  EXPECT_FALSE(window.IsChecked(row0.continuous));
  EXPECT_TRUE(fixture.Enabled(row0.seconds));
  // Radios grouped across rows would clear this one when row 0 changes, as only one in a group can
  // be on.
  EXPECT_TRUE(window.IsChecked(row1.timed));  // the next row keeps its state

  // Switching the row off locks its radios and its seconds but must not forget which radio was on;
  // the next click depends on that.
  click(row0.check);
  EXPECT_FALSE(window.IsChecked(row0.check));
  EXPECT_FALSE(fixture.Enabled(row0.continuous));
  EXPECT_FALSE(fixture.Enabled(row0.timed));
  EXPECT_FALSE(fixture.Enabled(row0.seconds));

  click(row0.check);
  EXPECT_TRUE(fixture.Enabled(row0.continuous));
  EXPECT_TRUE(fixture.Enabled(row0.seconds));  // "指定時間 (秒)" is still on

  // Going back to continuous locks the seconds of this row alone; row 1 stays timed and can still
  // be edited.
  click(row0.continuous);
  EXPECT_FALSE(fixture.Enabled(row0.seconds));
  EXPECT_TRUE(window.IsChecked(row1.timed));
  EXPECT_TRUE(fixture.Enabled(row1.seconds));
}

TEST(ConnectFlow, DisconnectEndsAnExchangeStillReadingFromTheDevice) {
  // A device that reports no pairs and then keeps every connection open
  // without another word.
  const std::string address = TestAddress(kDisconnectDuringExchange);
  vantrel::testing::PeerScript script;
  // The end mark alone is a complete reply without pairs, so the connect succeeds. holdOpen then
  // leaves later requests without an answer or a close.
  script.chunks = {"END\r\n\r\n"};
  script.holdOpen = true;
  vantrel::testing::ScriptedPeer device(address, script);
  ASSERT_TRUE(device.Listening());
  WindowUnderTest fixture;
  ASSERT_TRUE(fixture.Init());
  ASSERT_TRUE(fixture.ConnectTo(address));
  ASSERT_TRUE(fixture.window().IsConnected());

  // An exchange on a worker of its own (as a log fetch runs), waiting for a
  // reply that never completes.
  std::shared_ptr<WindowLink> link = fixture.window().Link();
  std::int32_t result = 0;
  std::string reply;
  // The thread writes to result and reply by reference, so both are declared before it: the
  // jthread joins in its destructor, before they go out of scope, even if an assertion returns
  // early.
  std::jthread exchange([link, &result, &reply] {
    result = link::ExchangeCommand(*link, link::ExchangeCompletion::kNone,
                                   "LOGGET\r\n0\r\n40\r\nEND\r\n\r\n", &reply,
                                   link::ReplyTimeLimit::kEachReceive);
  });
  // The first request came from the connect and the second is this exchange's. Waiting for it
  // makes sure the command has gone out, so the disconnect meets an exchange that awaits its
  // reply.
  ASSERT_TRUE(WaitFor([&] { return device.Requests().size() == 2; }));

  fixture.ClickConnect();
  ExpectDisconnectedLayout(fixture);
  // Ended by the disconnect as a receive failure, long before its own
  // 5-second receive time-out.
  ASSERT_TRUE(WaitFor([&] { return !fixture.messages().shown.empty(); }, 4000));
  // Joined before result is read, as the worker may still be writing it when the box appears.
  exchange.join();
  EXPECT_EQ(result, link::kExchangeFailure);
  // A read cut short by the disconnect is reported with the same number as a receive time-out, and
  // the trace names it as a time-out too.
  EXPECT_EQ(fixture.messages().Texts(), std::vector<std::string>{"通信エラー : 10060"});
  EXPECT_NE(fixture.window().TracePaneText().find("受信タイムアウト"), std::string::npos);
}

TEST(ConnectFlow, ClosingTheWindowWhileConnectingIsClean) {
  const std::string address = TestAddress(kCloseWhileConnecting);
  vantrel::testing::SilentListener silent(address);
  ASSERT_TRUE(silent.Ready());
  // Held by pointer so that the window can be destroyed in the middle of the test, while the link
  // is still looked at afterwards.
  auto fixture = std::make_unique<WindowUnderTest>();
  ASSERT_TRUE(fixture->Init());
  fixture->TypeAddress(address);
  fixture->ClickConnect();
  // A reference of the test's own keeps the link alive beyond the window. It is also the one
  // reference that may be left at the end.
  std::shared_ptr<WindowLink> link = fixture->window().Link();
  ASSERT_EQ(fixture->window().Workers().Running(), 1);

  QTest::keyClick(fixture->Get<QLineEdit>(id::kAddress), Qt::Key_Escape);
  // Destroying the window has to wait for the worker: the use count is read right after this line,
  // with no wait in between.
  fixture.reset();  // the window goes while its connect worker waits

  // The worker has ended and let go of the link; its result found no window.
  EXPECT_EQ(link.use_count(), 1);
  EXPECT_FALSE(link->Mailbox().HasTarget());
  // Without a target the post is refused and returns false, so a late message from a worker cannot
  // reach a window that is gone.
  EXPECT_FALSE(link->Mailbox().Post(BusyEnd{}));
}

}  // namespace
}  // namespace vantrel::ui
