// Fetch, save and delete of the event log against the simulated device.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "devsim_runner.h"
#include "link/log_transfer.h"
#include "link/messages.h"
#include "log_file_bytes.h"
#include "recording_context.h"

namespace vantrel::link {
namespace {

using vantrel::testing::PostedMessage;
using vantrel::testing::RecordingContext;

// Fetches the range and returns the bytes of the saved file, as the window
// does on WM_LOG_RECEIVED; fails the test when no text arrives.
std::string FetchAndSave(RecordingContext& context, int logOffset, int logCount,
                         std::int32_t offsetHours) {
  std::size_t before = context.Messages().size();
  FetchLogWorker(context, logOffset, logCount);
  std::vector<PostedMessage> messages = context.Messages();
  EXPECT_EQ(messages.size(), before + 1) << context.Trace();
  if (messages.size() != before + 1 || messages.back().message != WM_LOG_RECEIVED) {
    ADD_FAILURE() << "no log text arrived";
    return std::string();
  }
  std::string logText = messages.back().text;
  CutLogText(logText);
  return testing::LogFileBytes(std::move(logText), offsetHours);
}

TEST(LogDevsim, FetchSaveAndDelete) {
  testing::DevsimRunner device;
  ASSERT_TRUE(device.Start("127.0.0.95", {"--log-records", "7"})) << device.failure();
  RecordingContext context("127.0.0.95");

  // The simulated records start at 2024/04/01 00:00:00, one a minute.
  EXPECT_EQ(FetchAndSave(context, 0, 7, 9),
            "2024/04/01 09:00:00 DI1 ON\r\n"
            "2024/04/01 09:01:00 DO2 OFF\r\n"
            "2024/04/01 09:02:00 PING1 NG\r\n"
            "2024/04/01 09:03:00 \xe9\x9b\xbb\xe6\xba\x90ON\r\n"
            "2024/04/01 09:04:00 alarm, DO2\r\n"
            "2024/04/01 09:05:00 DI1 ON\r\n"
            "2024/04/01 09:06:00 DO2 OFF\r\n");
  EXPECT_EQ(FetchAndSave(context, 3, 2, 0),
            "2024/04/01 00:03:00 \xe9\x9b\xbb\xe6\xba\x90ON\r\n"
            "2024/04/01 00:04:00 alarm, DO2\r\n");

  EXPECT_TRUE(DeleteDeviceLog(context));
  ASSERT_TRUE(device.WaitForStdout("log deleted"));
  EXPECT_EQ(FetchAndSave(context, 0, 7, 9), "");
  for (const PostedMessage& m : context.Messages()) {
    EXPECT_NE(m.message, WM_EXCHANGE_FAILED) << m.wParam << " " << m.lParam;
  }
}

}  // namespace
}  // namespace vantrel::link
