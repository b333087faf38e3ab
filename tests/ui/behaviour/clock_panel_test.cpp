// The clock panel on the real window: the two running displays driven by an
// injected calendar time and tick count, the offset edit, and the device
// clock's setting against a scripted peer and the simulated device.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "behaviour/window_test.h"
#include "devsim_runner.h"
#include "scoped_time_zone.h"
#include "scripted_peer.h"
#include "test_addresses.h"
#include "ui/window/clock_panel.h"
#include "ui/window/control_ids.h"

namespace vantrel::ui {
namespace {

using testing::Key;
using testing::WindowSetup;
using vantrel::testing::ScopedTimeZone;

// 2026/12/16 00:00:00 UTC.
constexpr std::int64_t kNow = 1797379200;

// A time and a tick count that the test moves by hand. The time starts 900 ms
// into kNow's second: the clock timer starts 100 ms after the window.
struct Clocks {
  std::int64_t nowMs = kNow * 1000 + 900;
  std::uint32_t tick = 0;

  WindowSetup Setup() {
    WindowSetup setup;
    setup.nowMs = [this] { return nowMs; };
    setup.tickCount = [this] { return tick; };
    return setup;
  }
};

// One reply that serves both requests of a connect: read as GETPARAM it is
// the pairs (TIME, 100), (MODEL, 24) and (NTP1, ...), the unknown TIME key
// changing nothing; read as the answer to TIME its second line is 100, the
// device time 2000/01/01 00:01:40.
vantrel::testing::PeerScript DeviceAtTime100() {
  return vantrel::testing::Chunks(
      {"TIME\r\n100\r\nMODEL\r\n24\r\nNTP1\r\nntp.example\r\nEND\r\n\r\n"});
}

// The window on the test's own clocks.
class ClockPanel : public testing::WindowTest {
 protected:
  bool Open() { return OpenWindow(clocks.Setup()); }

  // Puts the text into the offset edit (pasted, as typing refuses some of
  // it) and leaves the edit with Tab. The edit shows only while connected
  // to a device with a clock.
  void LeaveOffsetWith(const std::string& text) {
    ASSERT_TRUE(ui().ActivateWindow());
    if (text.empty()) {
      ASSERT_TRUE(ui().TypeText(id::kOffset, text));
    } else {
      ASSERT_TRUE(ui().Paste(id::kOffset, text));
    }
    ASSERT_EQ(ui().FocusedControl(), id::kOffset);
    ASSERT_EQ(Text(id::kOffset), text);
    ui().PressKey(Key::kTab);
    ASSERT_NE(ui().FocusedControl(), id::kOffset);
  }

  void Tick() { ui().FireTimer(kClockTimer); }
  bool HasTimer(int timerId) { return ui().TimerPeriod(timerId) >= 0; }

  Clocks clocks;
};

TEST_F(ClockPanel, TheTimerStartedWithTheWindowDrawsThePcClock) {
  ScopedTimeZone zone("Asia/Tokyo");
  if (!zone.InForce()) {
    GTEST_SKIP() << vantrel::testing::kCannotSetTimeZone;
  }
  ASSERT_TRUE(Open());
  EXPECT_EQ(Text(id::kPcClock), "");  // from the first tick on
  EXPECT_TRUE(WaitFor([&] { return Text(id::kPcClock) == "2026/12/16 09:00:00"; }, 3000));
}

// The window shows without waiting for the PC clock's second to change; a
// one-shot timer runs until the change, then the clock timer starts and the
// displays show the new second.
TEST_F(ClockPanel, TheClockTimerStartsAtTheNextChangeOfSecond) {
  ScopedTimeZone zone("Asia/Tokyo");
  if (!zone.InForce()) {
    GTEST_SKIP() << vantrel::testing::kCannotSetTimeZone;
  }
  clocks.nowMs = kNow * 1000 + 700;
  ASSERT_TRUE(Open());
  EXPECT_TRUE(ui().IsWindowShown());
  EXPECT_FALSE(HasTimer(kClockTimer));
  EXPECT_EQ(ui().TimerPeriod(kSecondAlignmentTimer), 300);
  EXPECT_EQ(Text(id::kPcClock), "");

  clocks.nowMs = (kNow + 1) * 1000 + 2;  // the timer runs late by a little
  ui().FireTimer(kSecondAlignmentTimer);
  EXPECT_FALSE(HasTimer(kSecondAlignmentTimer));
  EXPECT_EQ(ui().TimerPeriod(kClockTimer), 1000);
  EXPECT_EQ(Text(id::kPcClock), "2026/12/16 09:00:01");
}

// The same on Qt's own timers: the one-shot ends and the clock timer runs.
TEST_F(ClockPanel, TheOneShotTimerStartsTheClockTimer) {
  clocks.nowMs = kNow * 1000 + 990;
  ASSERT_TRUE(Open());
  EXPECT_EQ(ui().TimerPeriod(kSecondAlignmentTimer), 10);
  EXPECT_TRUE(
      WaitFor([&] { return HasTimer(kClockTimer) && !HasTimer(kSecondAlignmentTimer); }, 5000));
}

TEST_F(ClockPanel, WithoutAReadingOnlyThePcClockRuns) {
  ScopedTimeZone zone("Asia/Tokyo");
  if (!zone.InForce()) {
    GTEST_SKIP() << vantrel::testing::kCannotSetTimeZone;
  }
  ASSERT_TRUE(Open());
  Tick();
  EXPECT_EQ(Text(id::kPcClock), "2026/12/16 09:00:00");
  EXPECT_EQ(Text(id::kDeviceClock), "");
  clocks.nowMs += 61000;
  Tick();
  EXPECT_EQ(Text(id::kPcClock), "2026/12/16 09:01:01");
  EXPECT_EQ(Text(id::kDeviceClock), "");
  // Another timer's tick draws nothing.
  clocks.nowMs += 1000;
  ui().FireTimer(kClockTimer + 1);
  EXPECT_EQ(Text(id::kPcClock), "2026/12/16 09:01:01");
}

struct ElapsedCase {
  const char* name;
  int slot;  // from kClockElapsedFirst
  std::uint32_t tickAtRead;
  std::uint32_t tickNow;
  const char* deviceText;
};

class ClockPanelElapsed : public ClockPanel, public ::testing::WithParamInterface<ElapsedCase> {};

// The device clock runs on from its reading, rounded to the nearest second,
// halves up, in unsigned 32-bit arithmetic across the counter's wrap.
TEST_P(ClockPanelElapsed, DeviceClockRunsOnFromItsReading) {
  const ElapsedCase& c = GetParam();
  ScopedTimeZone zone("UTC");
  if (!zone.InForce()) {
    GTEST_SKIP() << vantrel::testing::kCannotSetTimeZone;
  }
  const std::string address =
      TestAddress(static_cast<TestAddressSlot>(kClockElapsedFirst + c.slot));
  vantrel::testing::ScriptedPeer peer(address, DeviceAtTime100());
  clocks.tick = c.tickAtRead;
  ASSERT_TRUE(Open());
  ASSERT_TRUE(ConnectTo(address));
  ASSERT_TRUE(ShowsConnected());

  clocks.tick = c.tickNow;
  Tick();
  EXPECT_EQ(Text(id::kDeviceClock), c.deviceText);
}

INSTANTIATE_TEST_SUITE_P(
    Ticks, ClockPanelElapsed,
    ::testing::Values(ElapsedCase{"AtTheReading", 0, 5000, 5000, "2000/01/01 00:01:40"},
                      ElapsedCase{"Ms499", 1, 5000, 5499, "2000/01/01 00:01:40"},
                      ElapsedCase{"Ms500", 2, 5000, 5500, "2000/01/01 00:01:41"},
                      ElapsedCase{"Ms1499", 3, 5000, 6499, "2000/01/01 00:01:41"},
                      ElapsedCase{"Ms1500", 4, 5000, 6500, "2000/01/01 00:01:42"},
                      // Read 256 ms before the wrap, 2600 ms later the counter reads 2344.
                      ElapsedCase{"AcrossTheWrap", 5, 0xFFFFFF00u, 2344, "2000/01/01 00:01:43"}),
    [](const ::testing::TestParamInfo<ElapsedCase>& testInfo) { return testInfo.param.name; });

struct OffsetCase {
  const char* name;
  int slot;  // from kClockOffsetFirst
  const char* typed;
  const char* shown;
  const char* deviceText;  // the device's 00:01:40 with the offset taken
};

class ClockPanelOffset : public ClockPanel, public ::testing::WithParamInterface<OffsetCase> {};

TEST_P(ClockPanelOffset, LeavingTheEditReadsAndRewritesIt) {
  const OffsetCase& c = GetParam();
  ScopedTimeZone zone("UTC");
  if (!zone.InForce()) {
    GTEST_SKIP() << vantrel::testing::kCannotSetTimeZone;
  }
  const std::string address = TestAddress(static_cast<TestAddressSlot>(kClockOffsetFirst + c.slot));
  vantrel::testing::ScriptedPeer peer(address, DeviceAtTime100());
  ASSERT_TRUE(Open());
  ASSERT_TRUE(ConnectTo(address));
  LeaveOffsetWith(c.typed);
  EXPECT_EQ(Text(id::kOffset), c.shown);
  Tick();
  EXPECT_EQ(Text(id::kDeviceClock), c.deviceText);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ClockPanelOffset,
    ::testing::Values(OffsetCase{"Empty", 0, "", "+0", "2000/01/01 00:01:40"},
                      OffsetCase{"Nine", 1, "9", "+9", "2000/01/01 09:01:40"},
                      OffsetCase{"LeadingZeros", 2, "0009", "+9", "2000/01/01 09:01:40"},
                      OffsetCase{"Negative", 3, "-5", "-5", "1999/12/31 19:01:40"},
                      OffsetCase{"PlusSign", 4, "+12", "+12", "2000/01/01 12:01:40"},
                      OffsetCase{"TrailingLetters", 5, " 7h", "+7", "2000/01/01 07:01:40"}),
    [](const ::testing::TestParamInfo<OffsetCase>& testInfo) { return testInfo.param.name; });

TEST_F(ClockPanel, TypedDigitsReachTheOffsetWhenTheEditIsLeft) {
  ScopedTimeZone zone("UTC");
  if (!zone.InForce()) {
    GTEST_SKIP() << vantrel::testing::kCannotSetTimeZone;
  }
  vantrel::testing::ScriptedPeer peer(TestAddress(kClockTyped), DeviceAtTime100());
  ASSERT_TRUE(Open());
  ASSERT_TRUE(ConnectTo(TestAddress(kClockTyped)));
  ASSERT_TRUE(ui().ActivateWindow());
  ui().FocusControl(id::kOffset);
  ASSERT_EQ(ui().FocusedControl(), id::kOffset);
  ui().TypeKeys("3");
  Tick();
  EXPECT_EQ(Text(id::kDeviceClock), "2000/01/01 00:01:40");  // not read while typing
  ui().PressKey(Key::kTab);
  EXPECT_EQ(Text(id::kOffset), "+3");
  Tick();
  EXPECT_EQ(Text(id::kDeviceClock), "2000/01/01 03:01:40");
}

TEST_F(ClockPanel, TypedMinusFiveIsTakenAndShownAsMinusFiveWhenTheEditIsLeft) {
  ScopedTimeZone zone("UTC");
  if (!zone.InForce()) {
    GTEST_SKIP() << vantrel::testing::kCannotSetTimeZone;
  }
  vantrel::testing::ScriptedPeer peer(TestAddress(kClockTypedSign), DeviceAtTime100());
  ASSERT_TRUE(Open());
  ASSERT_TRUE(ConnectTo(TestAddress(kClockTypedSign)));
  ASSERT_TRUE(ui().ActivateWindow());
  ui().FocusControl(id::kOffset);
  ASSERT_EQ(ui().FocusedControl(), id::kOffset);
  ui().TypeKeys("-5");
  EXPECT_EQ(Text(id::kOffset), "-5");
  Tick();
  EXPECT_EQ(Text(id::kDeviceClock), "2000/01/01 00:01:40");  // not read while typing
  ui().PressKey(Key::kTab);
  EXPECT_EQ(Text(id::kOffset), "-5");
  Tick();
  EXPECT_EQ(Text(id::kDeviceClock), "1999/12/31 19:01:40");
}

TEST_F(ClockPanel, OffsetMovesTheDeviceClockAtTheNextTickButNotThePcClock) {
  ScopedTimeZone zone("UTC");
  if (!zone.InForce()) {
    GTEST_SKIP() << vantrel::testing::kCannotSetTimeZone;
  }
  vantrel::testing::ScriptedPeer peer(TestAddress(kClockOffsetMoves), DeviceAtTime100());
  ASSERT_TRUE(Open());
  ASSERT_TRUE(ConnectTo(TestAddress(kClockOffsetMoves)));
  LeaveOffsetWith("9");
  Tick();
  EXPECT_EQ(Text(id::kDeviceClock), "2000/01/01 09:01:40");
  EXPECT_EQ(Text(id::kPcClock), "2026/12/16 00:00:00");

  LeaveOffsetWith("+0");
  EXPECT_EQ(Text(id::kDeviceClock), "2000/01/01 09:01:40");  // until the next tick
  Tick();
  EXPECT_EQ(Text(id::kDeviceClock), "2000/01/01 00:01:40");
  EXPECT_EQ(Text(id::kPcClock), "2026/12/16 00:00:00");
}

TEST_F(ClockPanel, DisconnectEmptiesTheDeviceClockFromTheNextTick) {
  ScopedTimeZone zone("UTC");
  if (!zone.InForce()) {
    GTEST_SKIP() << vantrel::testing::kCannotSetTimeZone;
  }
  vantrel::testing::ScriptedPeer peer(TestAddress(kClockDisconnect), DeviceAtTime100());
  ASSERT_TRUE(Open());
  ASSERT_TRUE(ConnectTo(TestAddress(kClockDisconnect)));
  Tick();
  ASSERT_EQ(Text(id::kDeviceClock), "2000/01/01 00:01:40");
  ASSERT_TRUE(Click(id::kConnect));  // 切断
  ASSERT_TRUE(ShowsDisconnected());
  Tick();
  EXPECT_EQ(Text(id::kDeviceClock), "");
  EXPECT_EQ(Text(id::kPcClock), "2026/12/16 00:00:00");
}

// Sets the simulated device's clock from the injected PC time with an offset
// other than the zone's, then shows the clock read back.
TEST_F(ClockPanel, SyncSendsThePcTimeLessTheOffsetAndReadsTheClockBack) {
  ScopedTimeZone zone("Asia/Tokyo");
  if (!zone.InForce()) {
    GTEST_SKIP() << vantrel::testing::kCannotSetTimeZone;
  }
  const std::string address = TestAddress(kClockSync);
  vantrel::testing::DevsimRunner device;
  ASSERT_TRUE(device.StartRecorded(address, {"--clock", "0"})) << device.failure();
  ASSERT_TRUE(Open());
  ASSERT_EQ(Text(id::kOffset), "+9");
  ASSERT_TRUE(ConnectTo(address));
  ASSERT_TRUE(Shown(id::kSyncClock));
  LeaveOffsetWith("3");

  ASSERT_TRUE(Click(id::kSyncClock));

  // 09:00 in Tokyo less three hours.
  std::vector<vantrel::testing::ReceivedRequest> received = device.Received();
  ASSERT_GE(received.size(), 3u);  // GETPARAM, TIME, the datagram, TIME
  using Kind = vantrel::testing::ReceivedRequest::Kind;
  std::vector<std::string> datagrams;
  for (const auto& entry : received) {
    if (entry.kind == Kind::kUdp) {
      datagrams.push_back(entry.bytes);
    }
  }
  EXPECT_EQ(datagrams, (std::vector<std::string>{"KVTM20261216060000"}));
  EXPECT_EQ(received.back().kind, Kind::kTcp);
  EXPECT_EQ(received.back().bytes, "TIME\r\nEND\r\n\r\n");
  EXPECT_TRUE(messages().shown.empty());

  // The device now runs from 06:00:00 (plus the moment the read took); shown
  // with the offset of three hours it is the PC's 09:00.
  Tick();
  std::string shown = Text(id::kDeviceClock);
  EXPECT_TRUE(shown == "2026/12/16 09:00:00" || shown == "2026/12/16 09:00:01") << shown;
}

TEST_F(ClockPanel, UnresolvableAddressLeavesATraceLineAndTheOldReading) {
  ScopedTimeZone zone("UTC");
  if (!zone.InForce()) {
    GTEST_SKIP() << vantrel::testing::kCannotSetTimeZone;
  }
  vantrel::testing::ScriptedPeer peer(TestAddress(kClockSyncUnresolvable), DeviceAtTime100());
  ASSERT_TRUE(Open());
  ASSERT_TRUE(ConnectTo(TestAddress(kClockSyncUnresolvable)));
  const int connections = peer.Connections();
  // An address that resolved at the connect and no longer does.
  probe().ChangeDeviceAddress("no-such-unit.invalid");

  ASSERT_TRUE(Click(id::kSyncClock));

  std::string trace = probe().TraceText();
  const std::string line = "アドレス解決失敗\r\n";
  ASSERT_GE(trace.size(), line.size());
  EXPECT_EQ(trace.substr(trace.size() - line.size()), line);
  EXPECT_TRUE(messages().shown.empty());
  EXPECT_EQ(peer.Connections(), connections);  // no read followed
  clocks.tick += 2000;
  Tick();
  EXPECT_EQ(Text(id::kDeviceClock), "2000/01/01 00:01:42");
}

TEST_F(ClockPanel, ReadFailureAfterTheDatagramShowsTheFailureAndEmptiesTheDisplay) {
  ScopedTimeZone zone("UTC");
  if (!zone.InForce()) {
    GTEST_SKIP() << vantrel::testing::kCannotSetTimeZone;
  }
  const std::string address = TestAddress(kClockSyncReadFails);
  vantrel::testing::DevsimRunner device;
  // Answers the connect, then keeps silent on TIME.
  ASSERT_TRUE(device.StartRecorded(
      address, {"--groups", "buzzer,ping,ntp", "--fault", "silent", "--fault-on", "TIME"}))
      << device.failure();
  ASSERT_TRUE(Open());
  // The connect's own read of the clock fails the same way: its failure is
  // shown after the connect has ended, on every toolkit.
  std::size_t boxesAtConnectEnd = 99;
  window().window().AddConnectFinishedListener(
      [&](bool) { boxesAtConnectEnd = messages().shown.size(); });
  ASSERT_TRUE(ConnectTo(address));
  ASSERT_TRUE(ShowsConnected());
  EXPECT_EQ(boxesAtConnectEnd, 0u);
  ASSERT_TRUE(WaitFor([&] { return !messages().shown.empty(); }));
  messages().shown.clear();

  ASSERT_TRUE(Click(id::kSyncClock));
  ASSERT_TRUE(WaitFor([&] { return !messages().shown.empty(); }));

  EXPECT_EQ(messages().Texts(), (std::vector<std::string>{"通信エラー : 10060"}));
  Tick();
  EXPECT_EQ(Text(id::kDeviceClock), "");
  int datagrams = 0;
  for (const auto& entry : device.Received()) {
    datagrams += entry.kind == vantrel::testing::ReceivedRequest::Kind::kUdp ? 1 : 0;
  }
  EXPECT_EQ(datagrams, 1);
}

}  // namespace
}  // namespace vantrel::ui
