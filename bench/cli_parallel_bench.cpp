// Log collection from many simulated units: vantrel-cli with one worker per
// unit against the same work done one unit after another, in one run.
// Each unit paces its reply (pieces of 4 KiB, 5 ms apart) as a unit on a
// LAN does, so the time is mostly waiting, which parallel workers overlap.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kUnits = 12;
constexpr const char* kRecords = "5000";

pid_t StartDevice(const std::string& address) {
  const pid_t pid = fork();
  if (pid == 0) {
    std::freopen("/dev/null", "w", stdout);
    execl(VANTREL_DEVSIM_PATH, "vantrel-devsim", "--address", address.c_str(), "--log-records",
          kRecords, "--chunk", "4096", "--chunk-delay", "5", static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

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
  std::vector<pid_t> devices;
  std::string units;
  for (int i = 0; i < kUnits; ++i) {
    const std::string address = "127.0.13." + std::to_string(150 + i);
    devices.push_back(StartDevice(address));
    units += " -a " + address;
  }
  usleep(500 * 1000);  // every simulator is listening by then
  char folder[] = "/tmp/vantrel-cli-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr) {
    return 1;
  }
  const std::string base = std::string(VANTREL_CLI_PATH) + " -q" + units;
  const double serial = TimedRun(base + " -j 1 log fetch -o " + folder);
  const double parallel =
      TimedRun(base + " -j " + std::to_string(kUnits) + " log fetch -o " + folder);
  for (pid_t pid : devices) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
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
