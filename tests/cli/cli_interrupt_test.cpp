// vantrel-cli stopped by Ctrl+C in the middle of its longest work, a log
// fetch. It takes the default of a console program on every OS (it ends at
// once) and its file writing keeps a half log from ever taking the file's name.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "cli_process.h"
#include "devsim_runner.h"
#include "wine_check.h"

namespace vantrel::testing {
namespace {

bool LogRequested(const DevsimRunner& device) {
  for (const std::string& request : device.ReceivedTcp()) {
    if (request.rfind("LOGGET\r\n", 0) == 0) {
      return true;
    }
  }
  return false;
}

// SIGINT on POSIX, CTRL_C_EVENT on Windows.
TEST(CliInterrupt, CtrlCDuringALogFetchEndsItWithoutAHalfFile) {
  const char* address = "127.0.13.15";
  DevsimRunner device;
  // Some 50 kB of log in pieces of 64 bytes every 20 ms: a fetch of 15 s.
  ASSERT_TRUE(device.StartRecorded(address, {"--log-records", "2000", "--fault-on", "LOGGET",
                                             "--chunk", "64", "--trickle", "20"}))
      << device.failure();
  const std::string file = MakeTempFolder("interrupted-fetch") + "/log.txt";

  DevsimRunner cli(VANTREL_CLI_PATH);
  ASSERT_TRUE(cli.Launch({"-a", address, "log", "fetch", "--offset", "9", "-o", file}))
      << cli.failure();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!LogRequested(device) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(LogRequested(device)) << cli.Stderr();
  ASSERT_TRUE(cli.Interrupt()) << cli.failure();

  const int status = cli.Wait(std::chrono::seconds(5));
  EXPECT_NE(status, -1) << "still running 5 s after Ctrl+C";
  // 130 on Linux (killed by SIGINT), STATUS_CONTROL_C_EXIT on Windows; the
  // default handler of Wine (8.0 here) ends the process with 0 instead.
  if (!UnderWine()) {
    EXPECT_NE(status, 0);
  }
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace vantrel::testing
