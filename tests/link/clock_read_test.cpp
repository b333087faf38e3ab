// ReadDeviceClock against a scripted device on a real loopback connection.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "link/device_clock.h"
#include "link/messages.h"
#include "recording_context.h"
#include "scripted_peer.h"

namespace vantrel::link {
namespace {

using vantrel::testing::PeerScript;
using vantrel::testing::PostedMessage;
using vantrel::testing::RecordingContext;
using vantrel::testing::ScriptedPeer;

// A script that answers with these chunks, then closes.
PeerScript Chunks(std::vector<std::string> chunks) {
  PeerScript script;
  script.chunks = std::move(chunks);
  return script;
}

// A tick source that hands out given values in turn and counts its calls.
class ScriptedTicks {
 public:
  explicit ScriptedTicks(std::vector<std::uint32_t> values) : values_(std::move(values)) {}
  // at() throws when more ticks are asked for than were given, so an extra call fails the test
  // instead of reading past the end.
  std::uint32_t operator()() { return values_.at(calls_++); }
  int Calls() const { return calls_; }

 private:
  std::vector<std::uint32_t> values_;
  int calls_ = 0;
};

// A round trip of roundTripMs, then tickAtRead 7 ms later.
std::vector<std::uint32_t> RoundTrip(std::uint32_t t0, std::uint32_t roundTripMs) {
  // RoundTrip(1000, 40) gives 1000, 1040, 1047. The sums are unsigned and wrap past 4294967295,
  // which the wrap cases below rely on.
  return {t0, t0 + roundTripMs, t0 + roundTripMs + 7};
}

struct ReplyCase {
  const char* name;
  std::vector<std::string> chunks;
  // Otherwise the lParam expected with WM_EXCHANGE_FAILED: 0 when the reply has no TIME at all, 1
  // when TIME is there but the lines do not have the expected form. As 0 is a real detail, success
  // needs the -1.
  int failureDetail;  // -1: the read succeeds
  std::uint32_t timeBase;
};

// Digits too large for 32 bits are held at 4294967295 rather than refused, and a missing value
// reads as 0 without a failure message. A sign, a blank or a letter makes the reply fail.
TEST(ClockRead, RepliesAndTheirReadings) {
  const ReplyCase cases[] = {
      {"plain", {"TIME\r\n12345\r\nOK\r\n"}, -1, 12345},
      {"leading zeros", {"TIME\r\n0000012345\r\nEND\r\n"}, -1, 12345},
      {"split over chunks", {"TI", "ME\r\n98", "765\r", "\nOK\r\n"}, -1, 98765},
      {"ended by close", {"TIME\r\n42\r\n"}, -1, 42},
      {"largest value", {"TIME\r\n4294967295\r\nOK\r\n"}, -1, 4294967295u},
      {"ten digits above the range", {"TIME\r\n4294967296\r\nOK\r\n"}, -1, 4294967295u},
      {"far above the range", {"TIME\r\n9999999999999999999999\r\nOK\r\n"}, -1, 4294967295u},
      {"empty value", {"TIME\r\n"}, -1, 0},
      {"a letter among the digits", {"TIME\r\n12a45\r\nOK\r\n"}, 1, 0},
      {"a plus sign", {"TIME\r\n+12345\r\nOK\r\n"}, 1, 0},
      {"a blank", {"TIME\r\n 12345\r\nOK\r\n"}, 1, 0},
      {"no TIME", {"DATE\r\n12345\r\nOK\r\n"}, 0, 0},
      {"TIME as the second line", {"HELLO\r\nTIME\r\n12345\r\nOK\r\n"}, 1, 0},
  };
  for (const ReplyCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPeer peer("127.0.0.80", Chunks(c.chunks));
    ASSERT_TRUE(peer.Listening());
    RecordingContext context("127.0.0.80");
    // Starts with a nonzero reading, so a failed reply has to clear timeBase to 0 and cannot pass
    // by leaving it untouched.
    DeviceClock clock{777, 555};
    // A 40 ms round trip adds no whole second, so timeBase must equal the parsed digits. The third
    // tick, 1000 + 40 + 7 = 1047, becomes tickAtRead.
    ScriptedTicks ticks(RoundTrip(1000, 40));

    ReadDeviceClock(context, clock, std::ref(ticks));

    ASSERT_EQ(peer.Requests().size(), 1u);
    EXPECT_EQ(peer.Requests()[0], "TIME\r\nEND\r\n\r\n");
    std::vector<PostedMessage> messages = context.Messages();
    // WM_CLOCK_READ_DONE comes first even for a malformed reply, because the exchange itself
    // succeeded; the complaint about the content follows as a second message.
    ASSERT_GE(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, WM_CLOCK_READ_DONE);
    EXPECT_EQ(messages[0].wParam, 1);
    EXPECT_EQ(messages[0].lParam, 0);
    EXPECT_EQ(clock.timeBase, c.timeBase);
    if (c.failureDetail < 0) {
      EXPECT_EQ(messages.size(), 1u);
      EXPECT_EQ(clock.tickAtRead, 1047u);
    } else {
      ASSERT_EQ(messages.size(), 2u);
      EXPECT_EQ(messages[1].message, WM_EXCHANGE_FAILED);
      EXPECT_EQ(messages[1].wParam, kFailClockReply);
      EXPECT_EQ(messages[1].lParam, c.failureDetail);
    }
  }
}

// The results fit half the round trip rounded to the nearest second, with exact halves going up:
// 999 ms halves to just under 500 and adds 0, 1000 ms adds 1, 2999 ms stays just under 1.5 s and
// adds 1, 3000 ms adds 2.
TEST(ClockRead, HalfTheRoundTripIsAddedInWholeSeconds) {
  struct RoundTripCase {
    std::uint32_t t0;
    std::uint32_t roundTripMs;
    std::uint32_t added;
  };
  const RoundTripCase cases[] = {
      {1000, 0, 0},          {1000, 999, 0},         {1000, 1000, 1},
      {1000, 2999, 1},       {1000, 3000, 2},        {1000, 10000, 5},
      {0xffffff00u, 999, 0}, {0xffffff00u, 3000, 2},  // the tick counter wraps during the read
  };
  // One peer serves the whole table, so it has to answer a fresh connection for each case.
  ScriptedPeer peer("127.0.0.81", Chunks({"TIME\r\n100\r\nOK\r\n"}));
  ASSERT_TRUE(peer.Listening());
  for (const RoundTripCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.t0 << " + " << c.roundTripMs << " ms");
    RecordingContext context("127.0.0.81");
    DeviceClock clock;
    ScriptedTicks ticks(RoundTrip(c.t0, c.roundTripMs));
    ReadDeviceClock(context, clock, std::ref(ticks));
    EXPECT_EQ(clock.timeBase, 100 + c.added);
    // Expected modulo 2^32: from 0xffffff00, a round trip of 999 ms ends at tick 743, and
    // tickAtRead is 750.
    EXPECT_EQ(clock.tickAtRead, static_cast<std::uint32_t>(c.t0 + c.roundTripMs + 7));
  }
}

TEST(ClockRead, ValueAndCorrectionWrapToNoReading) {
  // 4294967295 plus one second of correction wraps to 0: still no reading.
  ScriptedPeer peer("127.0.0.82", Chunks({"TIME\r\n4294967295\r\nOK\r\n"}));
  ASSERT_TRUE(peer.Listening());
  RecordingContext context("127.0.0.82");
  DeviceClock clock{5, 5};
  // By the table above, 1000 ms is the shortest round trip that adds a second, which is just
  // enough to push the largest value over.
  ScriptedTicks ticks(RoundTrip(0, 1000));
  ReadDeviceClock(context, clock, std::ref(ticks));
  EXPECT_EQ(clock.timeBase, 0u);
}

TEST(ClockRead, TicksAreTakenBeforeTheRequestAndAfterTheReply) {
  ScriptedPeer peer("127.0.0.83", Chunks({"TIME\r\n100\r\nOK\r\n"}));
  ASSERT_TRUE(peer.Listening());
  RecordingContext context("127.0.0.83");
  DeviceClock clock;
  std::vector<int> connectionsSeen;
  std::vector<std::size_t> messagesSeen;
  std::uint32_t now = 5000;
  // Each call notes how far the exchange has got, so the order of ticks, connection and message
  // can be checked afterwards. The calls return 5100, 5200 and 5300.
  auto tick = [&]() {
    connectionsSeen.push_back(peer.Connections());
    messagesSeen.push_back(context.Messages().size());
    now += 100;
    return now;
  };
  ReadDeviceClock(context, clock, tick);
  // t0 before the connection; t1 and tickAtRead after the exchange has ended.
  ASSERT_EQ(connectionsSeen, (std::vector<int>{0, 1, 1}));
  // The done message is already posted when the second tick is taken.
  EXPECT_EQ(messagesSeen, (std::vector<std::size_t>{0, 1, 1}));
  EXPECT_EQ(clock.timeBase, 100u);  // a round trip of 100 ms adds nothing
  EXPECT_EQ(clock.tickAtRead, 5300u);
}

TEST(ClockRead, ExchangeFailureLeavesNoReading) {
  // Nothing listens on this address: the connect is refused.
  RecordingContext context("127.0.0.84");
  DeviceClock clock{777, 555};
  ScriptedTicks ticks(RoundTrip(0, 10));
  // std::ref keeps the count in this object even if the callee copies its tick source; Calls()
  // below depends on that.
  ReadDeviceClock(context, clock, std::ref(ticks));
  EXPECT_EQ(clock.timeBase, 0u);
  // Only the tick before the request is taken; a failed exchange returns without asking for the
  // other two.
  EXPECT_EQ(ticks.Calls(), 1);
  std::vector<PostedMessage> messages = context.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].message, WM_EXCHANGE_FAILED);
  EXPECT_EQ(messages[0].wParam, kFailConnect);
  // The Winsock number for a refused connection, WSAECONNREFUSED.
  EXPECT_EQ(messages[0].lParam, 10061);
}

TEST(ClockRead, UnresolvableAddressLeavesNoReading) {
  RecordingContext context("no such host");
  DeviceClock clock{777, 555};
  ReadDeviceClock(context, clock);
  EXPECT_EQ(clock.timeBase, 0u);
  std::vector<PostedMessage> messages = context.Messages();
  // The failure is the only message: no WM_CLOCK_READ_DONE is posted when the exchange never took
  // place.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].message, WM_EXCHANGE_FAILED);
  EXPECT_EQ(messages[0].wParam, kFailAddress);
  EXPECT_EQ(context.Trace(), "アドレス解決失敗\r\n");
}

}  // namespace
}  // namespace vantrel::link
