// The clock read after a connect runs on the window's thread. A device that
// trickles its TIME reply, a byte every four seconds, each within one
// receive time-out, must not freeze the window beyond one time-out for the
// whole reply.
#include <gtest/gtest.h>

#include <chrono>

#include "behaviour/window_test.h"
#include "test_addresses.h"
#include "ui/window/control_ids.h"

namespace vantrel::ui {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using TricklingClockReply = testing::WindowTest;

TEST_F(TricklingClockReply, EndsAfterTheTimeOutWithTheFailureAndTheWindowClosesAtOnce) {
  ASSERT_TRUE(StartDevice(kTricklingClock, {"--fault-on", "TIME", "--trickle", "4000"}));
  ASSERT_TRUE(OpenWindow());

  const auto start = Clock::now();
  ASSERT_TRUE(ConnectTo(address(), 30000));
  ASSERT_TRUE(WaitFor([&] { return !messages().shown.empty(); }, 30000));
  const auto shownAfter = Clock::now() - start;

  // The whole reply had 5000 ms from the request; its remaining bytes would
  // have taken a minute more.
  EXPECT_GE(shownAfter, milliseconds(4900));
  EXPECT_LT(shownAfter, milliseconds(10000));
  EXPECT_EQ(messages().Texts(), std::vector<std::string>{"通信エラー : 10060"});
  EXPECT_NE(probe().TraceText().find("受信タイムアウト"), std::string::npos);
  EXPECT_TRUE(ShowsConnected());  // the connect itself stands
  EXPECT_EQ(Text(id::kConnect), "切断");

  const auto closing = Clock::now();
  ui().CloseWindow();
  EXPECT_FALSE(ui().IsWindowShown());
  CloseWindow();
  EXPECT_LT(Clock::now() - closing, milliseconds(1000));
}

}  // namespace
}  // namespace vantrel::ui
