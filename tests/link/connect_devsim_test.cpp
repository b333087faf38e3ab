// The connect sequence against the simulated device, with its fault options
// reproducing each way a real device can answer.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "devsim_runner.h"
#include "link/connect_sequence.h"
#include "link/messages.h"
#include "recording_applier.h"
#include "recording_context.h"
#include "test_addresses.h"

namespace vantrel::link {
namespace {

struct DevsimCase {
  // Also becomes the test's name suffix, so it must be unique and hold only letters, digits or
  // underscores.
  const char* name;
  // Turned into a loopback address by Loopback(). Each case has its own number, so cases running
  // side by side do not meet on one address.
  int host;
  std::vector<std::string> options;
  unsigned message;
  std::intptr_t wParam;
  std::intptr_t lParam;
  bool pairsApplied;
};

class ConnectToDevsim : public ::testing::TestWithParam<DevsimCase> {};

TEST_P(ConnectToDevsim, EndsWithTheExpectedResult) {
  const DevsimCase& c = GetParam();
  testing::DevsimRunner device;
  ASSERT_TRUE(device.Start(testing::Loopback(c.host), c.options)) << device.failure();
  testing::RecordingContext context(testing::Loopback(c.host));
  testing::RecordingApplier applier;
  // Messages, keys and trace are read as soon as this returns, so the worker has to finish the
  // whole sequence before it does.
  ConnectWorker(context, applier.Bind(), applier.newOld);
  const std::vector<std::string> keys = applier.Keys();
  // Success or failure, the sequence reports exactly one result; the ASSERT also guards the
  // indexing below.
  ASSERT_EQ(context.Messages().size(), 1u) << context.Trace();
  EXPECT_EQ(context.Messages()[0].message, c.message);
  EXPECT_EQ(context.Messages()[0].wParam, c.wParam);
  EXPECT_EQ(context.Messages()[0].lParam, c.lParam);
  if (c.pairsApplied) {
    // The device's whole parameter set, in its order, whatever the chunking.
    ASSERT_GE(keys.size(), 3u);
    EXPECT_EQ(keys[0], "LOGMAX");
    EXPECT_EQ(keys[1], "MODEL");
    EXPECT_EQ(keys.back(), "NTP3");
    EXPECT_NE(context.Trace().find("MODEL : 24\r\n"), std::string::npos);
  } else {
    // A reply cut off before its end mark must leave nothing applied, so pairs may be handed over
    // only once the reply is complete.
    EXPECT_TRUE(keys.empty());
  }
}

// TinyChunks and SplitEndMark expect the same as Default, since the way the reply is cut up must
// not change the outcome. BasicMode still applies the full set and differs only in its message.
// Both early closes report 4 and 1, whether or not data came first.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectToDevsim,
    ::testing::Values(DevsimCase{"Default", 33, {}, WM_LINK_CONNECTED, 0, 0, true},
                      DevsimCase{"TinyChunks",
                                 34,
                                 {"--chunk", "3", "--chunk-delay", "0"},
                                 WM_LINK_CONNECTED,
                                 0,
                                 0,
                                 true},
                      DevsimCase{"SplitEndMark",
                                 35,
                                 {"--fault", "split-terminator", "--chunk-delay", "50"},
                                 WM_LINK_CONNECTED,
                                 0,
                                 0,
                                 true},
                      DevsimCase{
                          "BasicMode", 36, {"--newold", "0"}, WM_LINK_BASIC_MODE, 0, 0, true},
                      DevsimCase{"CloseBeforeEndMark",
                                 37,
                                 {"--fault", "close-early"},
                                 WM_LINK_CONNECT_FAILED,
                                 4,
                                 1,
                                 false},
                      DevsimCase{"CloseWithoutData",
                                 38,
                                 {"--fault", "close-empty"},
                                 WM_LINK_CONNECT_FAILED,
                                 4,
                                 1,
                                 false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A plain test with a suite of its own, as the instantiated cases above run under
// Cases/ConnectToDevsim.
TEST(ConnectToDevsim, UnknownModelStopsAtItsPair) {
  testing::DevsimRunner device;
  ASSERT_TRUE(device.Start(testing::Loopback(39), {"--model", "48"})) << device.failure();
  testing::RecordingContext context(testing::Loopback(39));
  testing::RecordingApplier applier;
  ConnectWorker(context, applier.Bind(), applier.newOld);
  // Pairs are applied one by one, in the order sent. LOGMAX and MODEL have been handed over and
  // traced by the time 48 is refused, they are not undone, and nothing after them is applied. That
  // differs from a cut-off reply, where no pair is applied.
  EXPECT_EQ(applier.Keys(), (std::vector<std::string>{"LOGMAX", "MODEL"}));
  EXPECT_EQ(context.Trace(), "LOGMAX : 40\r\nMODEL : 48\r\n");
  ASSERT_EQ(context.Messages().size(), 1u);
  // An unknown model reports 5 and 0, which sets it apart from the 4 and 1 of a connection closed
  // early.
  EXPECT_EQ(context.Messages()[0].wParam, 5);
  EXPECT_EQ(context.Messages()[0].lParam, 0);
}

}  // namespace
}  // namespace vantrel::link
