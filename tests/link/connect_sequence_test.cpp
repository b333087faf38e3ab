// The connect sequence over real loopback sockets against a scripted device,
// with an applier that records the pairs it is handed.

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "link/connect_sequence.h"
#include "link/messages.h"
#include "no_descriptors.h"
#include "recording_applier.h"
#include "recording_context.h"
#include "scripted_peer.h"
#include "test_addresses.h"

namespace vantrel::link {
namespace {

using testing::Loopback;
using testing::PeerScript;
using testing::RecordingContext;
using testing::ScriptedPeer;

using testing::RecordingApplier;

// Copied out once ConnectWorker has returned, so tests can check it after the peer, context and
// applier of Connect are gone.
struct Outcome {
  std::vector<testing::PostedMessage> messages;
  std::string trace;
  std::vector<std::pair<std::string, std::string>> applied;
  NewOldState newOld;
  std::vector<std::string> requests;
};

// The peer is set up first because the worker connects to it, and it outlives the worker so that
// its requests can still be read. applier.newOld starts as newOldBefore and is read back after the
// run.
Outcome Connect(int host, PeerScript script, NewOldState newOldBefore = 1) {
  ScriptedPeer peer(Loopback(host), std::move(script));
  RecordingContext context(Loopback(host));
  // A stale line for every run: an exact match of the trace then also proves that the sequence
  // emptied it before writing.
  context.AppendTrace("old trace\r\n");
  RecordingApplier applier;
  applier.newOld = newOldBefore;
  ParamApplier apply = applier.Bind();
  ConnectWorker(context, apply, applier.newOld);
  return {context.Messages(), context.Trace(), applier.applied, applier.newOld, peer.Requests()};
}

// The device stays silent after its reply: the end mark alone must end the read.
PeerScript Reply(std::vector<std::string> chunks) {
  return testing::Chunks(std::move(chunks), true);
}

// Text behind the end mark must not become a pair: AFTER and ignored arrive in the same chunk, yet
// show up in neither the applied pairs nor the trace.
TEST(ConnectSequence, AppliesEveryPairInOrderAndReportsConnected) {
  Outcome o = Connect(40, Reply({"LOGMAX\r\n250\r\nMODEL\r\n24\r\nNEWOLD\r\n1\r\nPING1\r\n host "
                                 "\r\nEND\r\n\r\nAFTER\r\nignored\r\n"}));
  ASSERT_EQ(o.requests.size(), 1u);
  EXPECT_EQ(o.requests[0], "GETPARAM\r\n");
  std::vector<std::pair<std::string, std::string>> expected = {
      {"LOGMAX", "250"}, {"MODEL", "24"}, {"NEWOLD", "1"}, {"PING1", " host "}};
  EXPECT_EQ(o.applied, expected);
  // The blanks around host survive, hence two of them behind the last colon.
  EXPECT_EQ(o.trace, "LOGMAX : 250\r\nMODEL : 24\r\nNEWOLD : 1\r\nPING1 :  host \r\n");
  ASSERT_EQ(o.messages.size(), 1u);
  EXPECT_EQ(o.messages[0].message, WM_LINK_CONNECTED);
  EXPECT_EQ(o.messages[0].wParam, 0);
  EXPECT_EQ(o.messages[0].lParam, 0);
}

struct ResultCase {
  const char* name;
  int host;
  std::vector<std::string> chunks;
  unsigned message;
  std::intptr_t wParam;
  std::intptr_t lParam;
  std::string trace;
  // Counts the pairs handed to the applier, a rejected one included.
  std::size_t applied;
};

class ConnectResult : public ::testing::TestWithParam<ResultCase> {};

TEST_P(ConnectResult, PostsExactlyOneResult) {
  const ResultCase& c = GetParam();
  Outcome o = Connect(c.host, Reply(c.chunks));
  ASSERT_EQ(o.messages.size(), 1u);
  EXPECT_EQ(o.messages[0].message, c.message);
  EXPECT_EQ(o.messages[0].wParam, c.wParam);
  EXPECT_EQ(o.messages[0].lParam, c.lParam);
  EXPECT_EQ(o.trace, c.trace);
  EXPECT_EQ(o.applied.size(), c.applied);
}

// The end mark is END, its line end and one empty line, found in the joined text: "END\r", "\n\r",
// "\n" complete it. Lines pair up as key and value, so A, 1, B leaves B without a value and drops
// it, while an empty line counts as either: "", v, k, "" gives two pairs. In xEND the mark matches
// behind the x, which leaves no whole value line for B. MODEL 48 is refused as the third pair:
// still traced and counted, with NTP1 never applied.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectResult,
    ::testing::Values(
        ResultCase{"EndMarkSplitOverChunks",
                   41,
                   {"A\r\n1\r\nEND\r", "\n\r", "\n"},
                   WM_LINK_CONNECTED,
                   0,
                   0,
                   "A : 1\r\n",
                   1},
        ResultCase{"EndMarkAlone", 42, {"END\r\n\r\n"}, WM_LINK_CONNECTED, 0, 0, "", 0},
        ResultCase{"OddLineCountDropsTheLastKey",
                   43,
                   {"A\r\n1\r\nB\r\nEND\r\n\r\n"},
                   WM_LINK_CONNECTED,
                   0,
                   0,
                   "A : 1\r\n",
                   1},
        ResultCase{"EmptyLinesArePairsToo",
                   44,
                   {"\r\nv\r\nk\r\n\r\nEND\r\n\r\n"},
                   WM_LINK_CONNECTED,
                   0,
                   0,
                   " : v\r\nk : \r\n",
                   2},
        ResultCase{"ValueEndingInTheMarkLosesItsPair",
                   45,
                   {"A\r\n1\r\nB\r\nxEND\r\n\r\n"},
                   WM_LINK_CONNECTED,
                   0,
                   0,
                   "A : 1\r\n",
                   1},
        ResultCase{"ModelRejectedOnTheThirdPair",
                   46,
                   {"LOGMAX\r\n5\r\nNEWOLD\r\n1\r\nMODEL\r\n48\r\nNTP1\r\nx\r\nEND\r\n\r\n"},
                   WM_LINK_CONNECT_FAILED,
                   5,
                   0,
                   "LOGMAX : 5\r\nNEWOLD : 1\r\nMODEL : 48\r\n",
                   3},
        ResultCase{"NewOldZeroIsBasicMode",
                   47,
                   {"MODEL\r\n24\r\nNEWOLD\r\n0\r\nEND\r\n\r\n"},
                   WM_LINK_BASIC_MODE,
                   0,
                   0,
                   "MODEL : 24\r\nNEWOLD : 0\r\n",
                   2},
        ResultCase{"LaterNewOldDecides",
                   48,
                   {"NEWOLD\r\n0\r\nNEWOLD\r\n1\r\nEND\r\n\r\n"},
                   WM_LINK_CONNECTED,
                   0,
                   0,
                   "NEWOLD : 0\r\nNEWOLD : 1\r\n",
                   2},
        ResultCase{"OtherNewOldChangesNothing",
                   49,
                   {"NEWOLD\r\n2\r\nEND\r\n\r\n"},
                   WM_LINK_CONNECTED,
                   0,
                   0,
                   "NEWOLD : 2\r\n",
                   1}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(ConnectSequence, EveryReadStartsNewOldAgain) {
  // A BASIC-mode value left from an earlier sequence does not carry over.
  Outcome o = Connect(50, Reply({"MODEL\r\n24\r\nEND\r\n\r\n"}), 0);
  // The reply has no NEWOLD pair, so the 0 passed in gives way to -1. A 0 left standing would mean
  // basic mode; -1 counts as connected, as 1 and 2 do.
  EXPECT_EQ(o.newOld, -1);
  ASSERT_EQ(o.messages.size(), 1u);
  EXPECT_EQ(o.messages[0].message, WM_LINK_CONNECTED);
}

// Pairs are applied only once the end mark has come: two complete pairs arrive here, yet the close
// discards both.
TEST(ConnectSequence, CloseBeforeTheEndMarkAppliesNothing) {
  PeerScript script;
  script.chunks = {"MODEL\r\n24\r\nNEWOLD\r\n1\r\n"};  // then closes
  Outcome o = Connect(51, script);
  EXPECT_TRUE(o.applied.empty());
  EXPECT_EQ(o.trace, "通信失敗 err=1\r\n");
  ASSERT_EQ(o.messages.size(), 1u);
  EXPECT_EQ(o.messages[0].message, WM_LINK_CONNECT_FAILED);
  EXPECT_EQ(o.messages[0].wParam, 4);
  EXPECT_EQ(o.messages[0].lParam, 1);
}

TEST(ConnectSequence, FailuresEmptyTheTraceFirst) {
  RecordingContext context("nosuchhost.invalid");
  context.AppendTrace("old trace\r\n");
  NewOldState newOld = 1;
  ConnectWorker(
      context, [](const std::string&, const std::string&) { return true; }, newOld);
  // A failed lookup has no error number to show, so its line carries none and the detail is -1.
  EXPECT_EQ(context.Trace(), "アドレス解決失敗\r\n");
  ASSERT_EQ(context.Messages().size(), 1u);
  EXPECT_EQ(context.Messages()[0].message, WM_LINK_CONNECT_FAILED);
  EXPECT_EQ(context.Messages()[0].wParam, 2);
  EXPECT_EQ(context.Messages()[0].lParam, -1);

  // Nothing listens on this address, so the connect is refused, and 10061 goes into both the
  // message and the trace line.
  RecordingContext refused(Loopback(52));
  ConnectWorker(
      refused, [](const std::string&, const std::string&) { return true; }, newOld);
  EXPECT_EQ(refused.Trace(), "接続失敗 err=10061\r\n");
  ASSERT_EQ(refused.Messages().size(), 1u);
  EXPECT_EQ(refused.Messages()[0].wParam, 3);
  EXPECT_EQ(refused.Messages()[0].lParam, 10061);
}

TEST(ConnectSequence, OversizedReplyIsACommunicationFailureNamingItsCause) {
  PeerScript script;
  script.endlessChunk = std::string(64 * 1024, 'k');
  Outcome o = Connect(53, script);
  EXPECT_TRUE(o.applied.empty());
  // Two lines are expected, one naming the limit and one with the error number; searching for
  // parts keeps the limit's size out of this test.
  EXPECT_NE(o.trace.find("上限"), std::string::npos) << o.trace;
  EXPECT_NE(o.trace.find("通信失敗 err=10055\r\n"), std::string::npos) << o.trace;
  ASSERT_EQ(o.messages.size(), 1u);
  EXPECT_EQ(o.messages[0].wParam, 4);
  EXPECT_EQ(o.messages[0].lParam, 10055);
}

// Without a socket the sequence reports code 1 and leaves the trace alone.
void ConnectWithoutFileDescriptors() {
  // Comes before the worker runs, which then finds no descriptor for its socket. This strips the
  // whole process, so the function belongs in a death test's child.
  testing::DropAllDescriptors();
  RecordingContext context(Loopback(54));
  context.AppendTrace("kept\r\n");
  NewOldState newOld = 1;
  ConnectWorker(
      context, [](const std::string&, const std::string&) { return true; }, newOld);
  auto m = context.Messages();
  // A failed gtest check in the child would not reach the parent, so all checks fold into one exit
  // code. TraceClears shows that the trace was never emptied, not merely that it reads the same.
  bool ok = m.size() == 1 && m[0].message == WM_LINK_CONNECT_FAILED && m[0].wParam == 1 &&
            m[0].lParam == 10024 && context.Trace() == "kept\r\n" && context.TraceClears() == 0;
  std::_Exit(ok ? 0 : 1);
}

TEST(ConnectSequenceDeathTest, NoSocketLeavesTheTraceAsItWas) {
  if (const char* why = testing::WhyNoProcessWithoutDescriptors()) {
    GTEST_SKIP() << why;
  }
  // The threadsafe style starts the test program afresh for the child instead of forking a process
  // that may have threads running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ConnectWithoutFileDescriptors(), ::testing::ExitedWithCode(0), "");
}

TEST(ConnectSequenceWaits, SilentDeviceFailsAfterTheReceiveTimeout) {
  PeerScript script;
  script.holdOpen = true;
  auto start = std::chrono::steady_clock::now();
  Outcome o = Connect(55, script);
  // The lower bound leaves 100 ms of slack below the 5000 ms receive time-out. The device neither
  // answers nor closes, so nothing else can end the read.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(4900));
  EXPECT_EQ(o.trace, "通信失敗 err=10060\r\n");
  ASSERT_EQ(o.messages.size(), 1u);
  EXPECT_EQ(o.messages[0].wParam, 4);
  EXPECT_EQ(o.messages[0].lParam, 10060);
}

}  // namespace
}  // namespace vantrel::link
