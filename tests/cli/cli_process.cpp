/*
 * Runs the command-line program as a child through DevsimRunner, the runner that also starts the
 * simulators, and returns its exit status and both output streams. Standard input comes from a
 * temporary file, written before the start and removed after the exit. The remaining helpers give
 * tests byte-exact files, emptied folders and a UDP port option.
 */
#include "cli_process.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "devsim_runner.h"
#include "free_ports.h"

namespace vantrel::testing {

std::string ReadFileBytes(const std::string& path) {
  // Binary mode keeps CR LF pairs intact on Windows. A file that cannot be opened yields an empty
  // string.
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<std::string> OwnClockSetPort() {
  const std::vector<DevicePortPair> free = FreeDevicePorts(1);
  return {"--udp-port", std::to_string(free.empty() ? 30718 : free.front().udp)};
}

std::string MakeTempFolder(const std::string& name) {
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / name;
  // Clears leftovers of earlier runs, so tests must not share a name.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder.string();
}

CliRun RunCli(const std::vector<std::string>& args, const std::string& input) {
  // Each run's input file is its own: the test programs of ctest run at once.
  static std::atomic<int> runs{0};
  const std::string inPath =
      (std::filesystem::path(::testing::TempDir()) /
       ("vantrel-cli-input-" +
        std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "-" +
        std::to_string(++runs)))
          .string();
  WriteFileBytes(inPath, input);

  DevsimRunner cli(VANTREL_CLI_PATH);
  cli.SetInputFile(inPath);
  CliRun run;
  run.status = cli.RunToExit(args, std::chrono::seconds(60));
  // ASSERT cannot be used in a function that returns a value.
  EXPECT_GE(run.status, 0) << cli.failure();
  run.out = cli.Stdout();
  run.err = cli.Stderr();
  std::remove(inPath.c_str());
  return run;
}

}  // namespace vantrel::testing
