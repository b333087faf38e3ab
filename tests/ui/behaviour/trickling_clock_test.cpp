// The clock read after a connect runs on the window's thread. A device that
// trickles its TIME reply, a byte every four seconds, each within one
// receive time-out, must not freeze the window beyond one time-out for the
// whole reply.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <chrono>

#include "devsim_runner.h"
#include "test_addresses.h"
#include "ui/window/control_ids.h"
#include "window_fixture.h"

namespace vantrel::ui {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using testing::WaitFor;
using testing::WindowUnderTest;

TEST(TricklingClockReply, EndsAfterTheTimeOutWithTheFailureAndTheWindowClosesAtOnce) {
  const std::string address = TestAddress(kTricklingClock);
  vantrel::testing::DevsimRunner device;
  ASSERT_TRUE(device.Start(address, {"--fault-on", "TIME", "--trickle", "4000"}))
      << device.failure();
  WindowUnderTest fixture;
  ASSERT_TRUE(fixture.Init());

  const auto start = Clock::now();
  ASSERT_TRUE(fixture.ConnectTo(address, 30000));
  ASSERT_TRUE(WaitFor([&] { return !fixture.messages().shown.empty(); }, 30000));
  const auto shownAfter = Clock::now() - start;

  // The whole reply had 5000 ms from the request; its remaining bytes would
  // have taken a minute more.
  EXPECT_GE(shownAfter, milliseconds(4900));
  EXPECT_LT(shownAfter, milliseconds(10000));
  EXPECT_EQ(fixture.messages().Texts(), std::vector<std::string>{"通信エラー : 10060"});
  EXPECT_NE(fixture.window().TracePaneText().find("受信タイムアウト"), std::string::npos);
  EXPECT_TRUE(fixture.window().IsConnected());  // the connect itself stands

  const auto closing = Clock::now();
  QTest::keyClick(fixture.Get<QLineEdit>(id::kAddress), Qt::Key_Escape);
  EXPECT_FALSE(QtDialogOf(fixture.window()).isVisible());
  fixture.Destroy();
  EXPECT_LT(Clock::now() - closing, milliseconds(1000));
}

}  // namespace
}  // namespace vantrel::ui
