// vantrel-cli stopped in the middle of a log fetch by the signals a shell,
// systemd or a closed terminal send, and a FIFO as -o that nobody reads:
// the run ends in time, no side file stays, the earlier file stays as it
// was, and the unit's log is never deleted.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "cli_process.h"
#include "devsim_runner.h"
#include "folder_names.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/stat.h>
#endif

namespace vantrel::testing {
namespace {

#ifdef _WIN32

TEST(CliSignal, PosixSignals) {
  GTEST_SKIP() << "SIGINT, SIGTERM, SIGHUP and FIFOs are POSIX";
}

#else

namespace fs = std::filesystem;

constexpr const char* kLogDelete = "LOGDEL\r\nEND\r\n";

bool LogRequested(const DevsimRunner& device) {
  const std::vector<std::string> requests = device.ReceivedTcp();
  return std::any_of(requests.begin(), requests.end(), [](const std::string& request) {
    return request.rfind("LOGGET\r\n", 0) == 0;
  });
}

TEST(CliSignal, SignalDuringAFetchRemovesTheSideFileAndKeepsTheOldOne) {
  const int signals[] = {SIGINT, SIGTERM, SIGHUP};
  int host = 50;
  for (const int signal : signals) {
    SCOPED_TRACE("signal " + std::to_string(signal));
    const std::string address = "127.0.47." + std::to_string(host++);
    DevsimRunner device;
    // Some 50 kB of log in pieces of 64 bytes every 20 ms: a fetch of 15 s.
    ASSERT_TRUE(device.StartRecorded(address, {"--log-records", "2000", "--fault-on", "LOGGET",
                                               "--chunk", "64", "--trickle", "20"}))
        << device.failure();
    const std::string folder = MakeTempFolder("signal-" + std::to_string(signal));
    const std::string file = folder + "/log.txt";
    WriteFileBytes(file, "last week\r\n");

    DevsimRunner cli(VANTREL_CLI_PATH);
    ASSERT_TRUE(
        cli.Launch({"-a", address, "log", "fetch", "-o", file, "--delete-after", "--overwrite"}))
        << cli.failure();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!LogRequested(device) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(LogRequested(device)) << cli.Stderr();
    // Records have arrived, and been written to the side file.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_EQ(kill(static_cast<pid_t>(cli.processId()), signal), 0);

    EXPECT_EQ(cli.Wait(std::chrono::seconds(5)), 128 + signal) << cli.Stderr();
    EXPECT_EQ(vantrel::testing::FolderNames(folder), std::vector<std::string>{"log.txt"});
    EXPECT_EQ(ReadFileBytes(file), "last week\r\n");
    const std::vector<std::string> requests = device.ReceivedTcp();
    EXPECT_EQ(std::find(requests.begin(), requests.end(), kLogDelete), requests.end());
  }
}

TEST(CliSignal, FifoWithoutAReaderEndsAtTheDeadline) {
  const std::string address = "127.0.47.60";
  DevsimRunner device;
  ASSERT_TRUE(device.StartRecorded(address, {"--log-records", "3"})) << device.failure();
  const std::string fifo = MakeTempFolder("fifo-no-reader") + "/pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A run that waited for a reader would be ended by RunCli after 60 s (-1).
  const CliRun run =
      RunCli({"-a", address, "--timeout", "2", "log", "fetch", "-o", fifo, "--delete-after"});
  EXPECT_EQ(run.status, 5) << run.err;
  EXPECT_EQ(run.err, address + ": cannot open " + fifo +
                         ": no reader opened it in time: Connection timed out; the unit's log "
                         "was not deleted\n");
  // Nothing was fetched, nothing deleted.
  EXPECT_EQ(device.ReceivedTcp(), std::vector<std::string>{"GETPARAM\r\n"});
}

#endif

}  // namespace
}  // namespace vantrel::testing
