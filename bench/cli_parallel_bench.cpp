// Log collection from many simulated units: vantrel-cli with one worker per
// unit against the same work done one unit after another, in one run.
// Each unit paces its reply (pieces of 4 KiB, 5 ms apart) as a unit on a
// LAN does, so the time is mostly waiting, which parallel workers overlap.
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "devsim_runner.h"

namespace {

constexpr int kUnits = 12;
constexpr const char* kRecords = "5000";

double TimedRun(const std::string& command) {
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system(command.c_str());
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (status != 0) {
    std::fprintf(stderr, "failed (%d): %s\n", status, command.c_str());
    return -1;
  }
  return seconds;
}

}  // namespace

int main() {
  std::vector<vantrel::testing::DevsimRunner> devices(kUnits);
  std::string units;
  for (int i = 0; i < kUnits; ++i) {
    const std::string address = "127.0.13." + std::to_string(150 + i);
    if (!devices[i].Start(address,
                          {"--log-records", kRecords, "--chunk", "4096", "--chunk-delay", "5"})) {
      std::fprintf(stderr, "%s\n", devices[i].failure().c_str());
      return 1;
    }
    units += " -a " + address;
  }
  char folder[] = "/tmp/vantrel-cli-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr) {
    return 1;
  }
  const std::string base = std::string(VANTREL_CLI_PATH) + " -q" + units;
  const double serial = TimedRun(base + " -j 1 log fetch -o " + folder);
  const double parallel =
      TimedRun(base + " -j " + std::to_string(kUnits) + " log fetch -o " + folder);
  std::system((std::string("rm -rf ") + folder).c_str());
  if (serial < 0 || parallel < 0) {
    return 1;
  }
  std::printf(
      "log fetch from %d units (%s records each): one after another %.2f s, "
      "%d workers %.2f s, ratio %.2f\n",
      kUnits, kRecords, serial, kUnits, parallel, serial / parallel);
  return 0;
}
