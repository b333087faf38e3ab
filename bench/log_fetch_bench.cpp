// Log fetch and save against a bare transfer of the same reply. Starts the
// simulated device with a log of a million records, then in one run:
//   - the tool: FetchLogWorker, CutLogText and WriteLogLines into a file;
//   - bare: one LOGGET on a plain socket, the raw reply bytes into a file;
// each a few times, every run in a child process of its own (so each starts
// from cold memory, as a fetch in the window does), the best of each. Prints
// the ratio of the times (target at most 2.0) and the peak memory of the
// tool's fetch and save against the size of the reply (target under 3x),
// and, to show where the time goes, the fetch alone and the cost of writing
// once into fresh memory of the reply's size.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "link/link_context.h"
#include "link/log_transfer.h"
#include "link/messages.h"

namespace {

constexpr const char* kAddress = "127.0.0.205";
constexpr int kRecords = 1000000;
constexpr int kRounds = 7;
constexpr double kTargetRatio = 2.0;
constexpr double kTargetMemory = 3.0;

// Keeps the text of the log fetch, as the window does.
class KeepingContext : public vantrel::link::LinkContext {
 public:
  void PostMessage(unsigned message, std::intptr_t wParam, std::intptr_t lParam) override {
    PostMessageWithText(message, wParam, lParam, std::string());
  }
  void PostMessageWithText(unsigned message, std::intptr_t, std::intptr_t,
                           std::string text) override {
    if (message == vantrel::link::WM_LOG_RECEIVED) {
      logText = std::move(text);
      received = true;
    }
  }
  void AppendTrace(std::string_view text) override {
    std::fwrite(text.data(), 1, text.size(), stderr);
  }
  void ClearTrace() override {}
  std::string DeviceAddress() const override { return kAddress; }
  vantrel::link::CurrentSocket& SocketRecord() override { return record_; }

  std::string logText;
  bool received = false;

 private:
  vantrel::link::CurrentSocket record_;
};

// The simulated device as a child process, its output drained by a thread.
class Device {
 public:
  bool Start() {
    int out[2];
    if (::pipe(out) != 0) {
      return false;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::dup2(out[1], 2);
      ::close(out[0]);
      ::close(out[1]);
      const std::string records = std::to_string(kRecords);
      ::execl(VANTREL_DEVSIM_PATH, "vantrel-devsim", "--address", kAddress, "--log-records",
              records.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    if (pid_ < 0) {
      ::close(out[0]);
      return false;
    }
    // Up to the ready line, then drained until the device ends.
    std::string seen;
    char buffer[512];
    while (seen.find("listening on") == std::string::npos) {
      ssize_t n = ::read(out[0], buffer, sizeof buffer);
      if (n <= 0) {
        std::fprintf(stderr, "vantrel-devsim ended before it was ready:\n%s\n", seen.c_str());
        ::close(out[0]);
        return false;
      }
      seen.append(buffer, static_cast<std::size_t>(n));
    }
    drain_ = std::thread([fd = out[0]] {
      char sink[512];
      while (::read(fd, sink, sizeof sink) > 0) {
      }
      ::close(fd);
    });
    return true;
  }

  ~Device() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    if (drain_.joinable()) {
      drain_.join();
    }
  }

 private:
  pid_t pid_ = -1;
  std::thread drain_;
};

// The tool's way: fetch, cut, write the file lines. Returns the file's size.
long ToolFetchAndSave(const std::string& path) {
  KeepingContext context;
  vantrel::link::FetchLogWorker(context, 0, kRecords);
  if (!context.received) {
    return -1;
  }
  vantrel::link::CutLogText(context.logText);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    return -1;
  }
  bool written = vantrel::link::WriteLogLines(context.logText, 9, file);
  long size = std::ftell(file);
  std::fclose(file);
  return written ? size : -1;
}

// The fetch alone, to show where the time of fetch and save goes.
long ToolFetch() {
  KeepingContext context;
  vantrel::link::FetchLogWorker(context, 0, kRecords);
  return context.received ? static_cast<long>(context.logText.size()) : -1;
}

// The bare way: the same request on a plain socket, the raw reply bytes into
// a file, until the END line or the device's close. Returns the reply size.
long BareTransfer(const std::string& path) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(9998);
  inet_pton(AF_INET, kAddress, &sa.sin_addr);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
    ::close(fd);
    return -1;
  }
  std::string request = vantrel::link::MakeLogGetRequest(0, kRecords);
  (void)!::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  long total = 0;
  char buffer[1024];
  std::string tail;  // the last bytes received, to see the END line
  for (;;) {
    ssize_t n = ::recv(fd, buffer, 1023, 0);
    if (n <= 0) {
      break;
    }
    std::fwrite(buffer, 1, static_cast<std::size_t>(n), file);
    total += n;
    tail.append(buffer, static_cast<std::size_t>(n));
    if (tail.size() > 16) {
      tail.erase(0, tail.size() - 16);
    }
    if (tail.ends_with("\r\nEND\r\n")) {
      break;
    }
  }
  std::fclose(file);
  ::close(fd);
  return total;
}

// Writes into fresh memory of the given size once: the least that holding
// the whole reply in memory costs, beside what the bare transfer does.
long FirstTouch(std::size_t bytes) {
  char* memory = static_cast<char*>(std::malloc(bytes));
  std::memset(memory, 'x', bytes);
  long sum = memory[bytes / 2];
  std::free(memory);
  return sum;
}

long StatusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) {
      return std::atol(line.c_str() + std::strlen(field));
    }
  }
  return -1;
}

struct PhaseResult {
  double seconds = -1;
  long peakGrowthBytes = -1;  // peak resident memory over that at the start
  long bytes = -1;            // what the phase reports (a size), -1 on failure
};

// Runs one phase in a child of its own, so that every run starts from the
// same cold memory, as a fetch in the window does.
PhaseResult RunInChild(const std::function<long()>& phase) {
  PhaseResult result;
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) {
    return result;
  }
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    {
      std::ofstream reset("/proc/self/clear_refs");
      reset << "5";  // the peak starts again from the present size
    }
    long before = StatusKilobytes("VmRSS:");
    PhaseResult own;
    auto start = std::chrono::steady_clock::now();
    own.bytes = phase();
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    own.seconds = elapsed.count();
    own.peakGrowthBytes = (StatusKilobytes("VmHWM:") - before) * 1024;
    (void)!::write(pipeFds[1], &own, sizeof own);
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  if (pid > 0) {
    if (::read(pipeFds[0], &result, sizeof result) != static_cast<ssize_t>(sizeof result)) {
      result = PhaseResult();
    }
    ::waitpid(pid, nullptr, 0);
  }
  ::close(pipeFds[0]);
  return result;
}

// The best time of the rounds, and the highest peak.
void Keep(PhaseResult& best, const PhaseResult& round) {
  if (best.seconds < 0 || round.seconds < best.seconds) {
    best.seconds = round.seconds;
  }
  best.peakGrowthBytes = std::max(best.peakGrowthBytes, round.peakGrowthBytes);
  best.bytes = round.bytes;
}

}  // namespace

int main() {
  Device device;
  if (!device.Start()) {
    std::fprintf(stderr, "cannot start %s\n", VANTREL_DEVSIM_PATH);
    return 1;
  }
  char toolPath[] = "/tmp/vantrel-log-bench-tool-XXXXXX";
  char barePath[] = "/tmp/vantrel-log-bench-bare-XXXXXX";
  int toolFd = ::mkstemp(toolPath);
  int bareFd = ::mkstemp(barePath);
  if (toolFd < 0 || bareFd < 0) {
    std::perror("mkstemp");
    return 1;
  }
  ::close(toolFd);
  ::close(bareFd);

  PhaseResult bare;
  PhaseResult tool;
  PhaseResult fetch;
  PhaseResult touch;
  bool failed = false;
  for (int round = 0; round < kRounds && !failed; ++round) {
    Keep(bare, RunInChild([&] { return BareTransfer(barePath); }));
    Keep(tool, RunInChild([&] { return ToolFetchAndSave(toolPath); }));
    Keep(fetch, RunInChild([&] { return ToolFetch(); }));
    Keep(touch, RunInChild([&] { return FirstTouch(static_cast<std::size_t>(bare.bytes)); }));
    failed = bare.bytes <= 0 || tool.bytes <= 0 || fetch.bytes <= 0;
  }
  std::remove(toolPath);
  std::remove(barePath);
  if (failed) {
    std::fprintf(stderr, "a transfer failed (bare %ld bytes, tool %ld bytes)\n", bare.bytes,
                 tool.bytes);
    return 1;
  }

  double ratio = tool.seconds / bare.seconds;
  double memory = static_cast<double>(tool.peakGrowthBytes) / static_cast<double>(bare.bytes);
  std::printf("log of %d records: reply %ld bytes, log file %ld bytes; best of %d rounds\n",
              kRecords, bare.bytes, tool.bytes, kRounds);
  std::printf("bare transfer (1023-byte receives, raw bytes to a file): %.1f ms\n",
              bare.seconds * 1000);
  std::printf("fetch and save (FetchLogWorker, CutLogText, WriteLogLines): %.1f ms\n",
              tool.seconds * 1000);
  std::printf("  of which the fetch alone (FetchLogWorker): %.1f ms\n", fetch.seconds * 1000);
  std::printf("  (first write to fresh memory of the reply's size alone: %.1f ms)\n",
              touch.seconds * 1000);
  std::printf("time ratio: %.2f (target <= %.1f) %s\n", ratio, kTargetRatio,
              ratio <= kTargetRatio ? "met" : "NOT MET");
  std::printf("peak memory growth: fetch and save %.1f MiB, bare %.1f MiB\n",
              static_cast<double>(tool.peakGrowthBytes) / 1048576.0,
              static_cast<double>(bare.peakGrowthBytes) / 1048576.0);
  std::printf("fetch and save peak / reply size: %.2f (target < %.1f) %s\n", memory, kTargetMemory,
              memory < kTargetMemory ? "met" : "NOT MET");
  return ratio <= kTargetRatio && memory < kTargetMemory ? 0 : 1;
}
