// The fault options: each reproduces one failure path of a peer over a real
// socket, limited to one kind of request where --fault-on says so.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "device_client.h"
#include "devsim_runner.h"

namespace vantrel::testing {
namespace {

// Where each receive call's data ended, counted from the start of the reply.
std::vector<std::size_t> ChunkEnds(const ClientReply& reply) {
  // Running totals: receives of 5, 10 and 3 bytes end at 5, 15 and 18.
  std::vector<std::size_t> ends;
  std::size_t total = 0;
  for (std::size_t size : reply.chunkSizes) {
    total += size;
    ends.push_back(total);
  }
  return ends;
}

bool IsTimeReply(const std::string& data) {
  // The opening TIME line is 6 bytes and the closing part 7, so more than 13 means that the two do
  // not overlap and something stands between them. The size is tested before the subtraction,
  // which would wrap around on a short reply.
  return data.rfind("TIME\r\n", 0) == 0 && data.size() > 13 &&
         data.compare(data.size() - 7, 7, "\r\nEND\r\n") == 0;
}

// One start of the simulator with its arguments, one request and the check of the reply. The port
// is fixed in Exchange, so the simulators are kept apart by their loopback addresses; a new case
// needs an address of its own.
struct FaultCase {
  const char* name;
  const char* address;
  std::vector<std::string> args;
  std::string request;
  int receiveTimeoutMs;
  std::function<void(const ClientReply&)> check;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.name;
}

class FaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultTest, ReplyTakesTheFaultsShape) {
  const FaultCase& c = GetParam();
  DevsimRunner device;
  ASSERT_TRUE(device.Start(c.address, c.args)) << device.failure();
  // A fatal assertion inside a check leaves only that check, which is enough here because nothing
  // follows it.
  c.check(Exchange(c.address, c.request, c.receiveTimeoutMs));
}

INSTANTIATE_TEST_SUITE_P(
    Devsim, FaultTest,
    ::testing::Values(
        FaultCase{"SilentNeverAnswers",
                  "127.0.0.170",
                  {"--fault", "silent"},
                  "GETPARAM\r\n",
                  300,
                  [](const ClientReply& reply) {
                    EXPECT_EQ(reply.data, "");
                    // The time-out shows that the connection was held open; a device that closed
                    // without an answer would give the same empty data with error 0.
                    EXPECT_EQ(reply.receiveError, platform::kWsaETIMEDOUT);
                  }},
        FaultCase{"CloseEarlyDropsTheEndMark",
                  "127.0.0.172",
                  {"--fault", "close-early"},
                  "GETPARAM\r\n",
                  5000,
                  [](const ClientReply& reply) {
                    EXPECT_EQ(reply.receiveError, 0);
                    EXPECT_EQ(reply.data.rfind("LOGMAX\r\n40\r\nMODEL\r\n24\r\n", 0), 0u)
                        << reply.data;
                    // The last key with its empty value, 4 + 2 + 2 bytes: the reply is whole up to
                    // the point where END would follow.
                    EXPECT_EQ(reply.data.substr(reply.data.size() - 8), "NTP3\r\n\r\n");
                    EXPECT_EQ(reply.data.find("END"), std::string::npos);
                  }},
        FaultCase{"ChunkSendsPiecesOfTheSize",
                  "127.0.0.174",
                  {"--chunk", "5", "--chunk-delay", "50"},
                  "TIME\r\nEND\r\n\r\n",
                  5000,
                  [](const ClientReply& reply) {
                    EXPECT_TRUE(IsTimeReply(reply.data)) << reply.data;
                    // Pieces may merge in a late receive call but never split.
                    EXPECT_GE(reply.chunkSizes.size(), 2u);
                    // Positions are checked and not sizes, because merged pieces still end on a
                    // multiple of 5. A reply of 33 bytes might end at 5, 15, 30 and 33, where only
                    // the last may be off the grid.
                    for (std::size_t end : ChunkEnds(reply)) {
                      EXPECT_TRUE(end % 5 == 0 || end == reply.data.size()) << end;
                    }
                  }},
        FaultCase{"SplitTerminatorCutsAfterEndCr",
                  "127.0.0.175",
                  {"--fault", "split-terminator", "--chunk-delay", "100"},
                  "GETPARAM\r\n",
                  5000,
                  [](const ClientReply& reply) {
                    // Keeps the subtractions of 7 below from wrapping around.
                    ASSERT_GT(reply.data.size(), 7u);
                    EXPECT_EQ(reply.data.substr(reply.data.size() - 7), "END\r\n\r\n");
                    EXPECT_EQ(reply.data.find("END"), reply.data.size() - 7);
                    const std::vector<std::size_t> ends = ChunkEnds(reply);
                    // One receive would mean that the pieces had merged and the cut was never
                    // seen; the delay between them keeps them apart.
                    EXPECT_GE(ends.size(), 2u);
                    for (std::size_t end : ends) {
                      // The closing END and its two line ends are 7 bytes. A cut 3 before the end
                      // leaves END and a CR in the first piece and the LF with the empty line in
                      // the second.
                      EXPECT_TRUE(end == reply.data.size() - 3 || end == reply.data.size()) << end;
                    }
                  }}),
    [](const ::testing::TestParamInfo<FaultCase>& testInfo) { return testInfo.param.name; });

TEST(DevsimFaultOn, LimitsSilenceToTimeWhileOtherConnectionsAreServed) {
  const char* address = "127.0.0.171";
  DevsimRunner device;
  ASSERT_TRUE(device.Start(address, {"--fault", "silent", "--fault-on", "TIME"}))
      << device.failure();

  DeviceConnection silent(address, 500);
  // Sent before the other exchange, so that the device already has the silent request in hand. The
  // 500 ms run only from the receive in ReadToEnd, so the exchange does not use them up.
  ASSERT_TRUE(silent.Send("TIME\r\nEND\r\n\r\n"));
  // While that connection hangs, another is answered in full.
  const ClientReply param = Exchange(address, "GETPARAM\r\n");
  EXPECT_EQ(param.data.substr(param.data.size() - 7), "END\r\n\r\n");
  const ClientReply none = silent.ReadToEnd();
  EXPECT_EQ(none.data, "");
  EXPECT_EQ(none.receiveError, platform::kWsaETIMEDOUT);
}

TEST(DevsimFaultOn, LimitsTheTrickleToTime) {
  const char* address = "127.0.18.10";
  DevsimRunner device;
  ASSERT_TRUE(device.Start(address, {"--fault-on", "TIME", "--trickle", "20"})) << device.failure();

  const ClientReply time = Exchange(address, "TIME\r\nEND\r\n\r\n");
  EXPECT_TRUE(IsTimeReply(time.data)) << time.data;
  // One receive of one byte for each byte of the reply. The parentheses matter: with braces this
  // would be a list of two numbers, the size and 1.
  EXPECT_EQ(time.chunkSizes, std::vector<std::size_t>(time.data.size(), 1));
  // Other requests go out in one piece.
  const ClientReply param = Exchange(address, "GETPARAM\r\n");
  EXPECT_EQ(param.data.substr(param.data.size() - 7), "END\r\n\r\n");
  // Leaves room for TCP to deliver the reply in up to three parts; a trickled one would take a
  // receive for each byte.
  EXPECT_LT(param.chunkSizes.size(), 4u);
}

TEST(DevsimFaultOn, CloseEmptyOnLogDelStillDeletesAndSparesOtherRequests) {
  const char* address = "127.0.0.173";
  DevsimRunner device;
  ASSERT_TRUE(device.Start(address, {"--fault", "close-empty", "--fault-on", "LOGDEL"}))
      << device.failure();

  const ClientReply deleted = Exchange(address, "LOGDEL\r\nEND\r\n");
  EXPECT_EQ(deleted.data, "");
  // Closed in order with nothing sent, unlike the silent fault, which ends in a time-out.
  EXPECT_EQ(deleted.receiveError, 0);
  // An empty log proves that the deletion was carried out although its reply was missing, and that
  // LOGGET is answered normally.
  EXPECT_EQ(Exchange(address, "LOGGET\r\n0,5\r\nEND\r\n\r\n").data, "LOGGET\r\nEND\r\n");
}

TEST(DevsimFaultEndless, NeverEndsAndStillStopsPromptlyOnSigterm) {
  const char* address = "127.0.0.176";
  DevsimRunner device;
  ASSERT_TRUE(device.Start(address, {"--fault", "endless", "--fault-on", "LOGGET"}))
      << device.failure();

  // The device never closes here, so this limit of 4 MiB is what ends the read. The last receive
  // may go past it, hence the check for at least that much.
  const std::size_t enough = 4 * 1024 * 1024;
  const ClientReply reply = Exchange(address, "LOGGET\r\n0,40\r\nEND\r\n\r\n", 5000, enough);
  ASSERT_GE(reply.data.size(), enough);
  EXPECT_EQ(reply.data.rfind("LOGGET\r\n765244800,DI1 ON\r\n", 0), 0u);
  EXPECT_EQ(reply.data.find("END"), std::string::npos);

  // A peer that stops reading leaves the device blocked in a send, and one
  // that sends nothing leaves it waiting for a request: SIGTERM ends both.
  DeviceConnection stalled(address);
  ASSERT_TRUE(stalled.Send("LOGGET\r\n0,40\r\nEND\r\n\r\n"));
  DeviceConnection idle(address);
  ASSERT_TRUE(idle.connected());
  // Time for the device to fill the socket buffers and block.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // Both connections are still open at this point, as they close only when the test returns, so it
  // cannot be a peer's close that frees the device. Stop has to give 0 within the 5 seconds.
  EXPECT_EQ(device.Stop(std::chrono::seconds(5)), 0) << device.failure();
}

}  // namespace
}  // namespace vantrel::testing
