// Log fetch and save against a bare transfer of the same bytes through the
// same buffers. Starts the simulated device with a log of five million
// records; then for a fetch of one million and of five million records, in
// rounds:
//   - the tool: FetchLogWorker (which hands over the text already cut) and
//     WriteLogLines into a file, as the window saves a fetched log;
//   - bare: the same LOGGET on a plain socket in 1023-byte receives appended
//     to a reply reserved as the tool reserves its own, then the log file's
//     bytes (made before the rounds) written in pieces of kLogFilePiece
//     bytes (the tool writes a segment's lines at once, about one and a half
//     times that: fewer calls, a gain too small to measure). What the bare
//     side leaves out is the tool's own work: the exchange's checks,
//     cutting, and turning records into lines.
// Each run is in a child process of its own (so each starts from cold
// memory, as a fetch in the window does), the two sides alternating which
// runs first. Prints per case the median of the per-round time ratios and
// the first round's (target at most 1.3), and the tool's peak memory against
// the size of the reply (target at most 1.1).
#include <arpa/inet.h>
#include <netinet/in.h>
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
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "bench_support.h"
#include "devsim_runner.h"
#include "link/exchange.h"
#include "link/link_context.h"
#include "link/log_transfer.h"
#include "link/messages.h"

namespace {

constexpr double kTargetRatio = 1.3;
constexpr double kTargetMemory = 1.1;
constexpr std::int32_t kOffsetHours = 9;

// Keeps the text of the log fetch, as the window does.
class KeepingContext : public vantrel::link::LinkContext {
 public:
  explicit KeepingContext(std::string address) : address_(std::move(address)) {}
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
  std::string DeviceAddress() const override { return address_; }
  vantrel::link::CurrentSocket& SocketRecord() override { return record_; }

  std::string logText;
  bool received = false;

 private:
  std::string address_;
  vantrel::link::CurrentSocket record_;
};

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// How long the fetch (or the bare receive) of the last run in this process took.
double fetchSeconds = -1;

// The tool's way: fetch, then the file lines. Returns the file's size.
long ToolFetchAndSave(const std::string& address, int records, const std::string& path) {
  const auto start = std::chrono::steady_clock::now();
  KeepingContext context(address);
  vantrel::link::FetchLogWorker(context, 0, records);
  fetchSeconds = Since(start);
  if (!context.received) {
    return -1;
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    return -1;
  }
  bool written = vantrel::link::WriteLogLines(context.logText, kOffsetHours, file);
  long size = std::ftell(file);
  return std::fclose(file) == 0 && written ? size : -1;
}

// The reply to LOGGET on a plain socket: 1023-byte receives appended to a
// reply reserved as FetchLogWorker reserves its own, until the END line.
// Returns the reply's size, -1 on failure.
long ReceiveReply(const std::string& address, int records, std::string* reply) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(vantrel::link::DEVICE_PORT);
  inet_pton(AF_INET, address.c_str(), &sa.sin_addr);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
    ::close(fd);
    return -1;
  }
  std::string request = vantrel::link::MakeLogGetRequest(0, records);
  (void)!::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  vantrel::link::ReserveReply(*reply,
                              static_cast<std::size_t>(records) * vantrel::link::kUsualRecordBytes);
  constexpr std::string_view kEnd = "\r\nEND\r\n";  // the reply's last line
  char chunk[vantrel::link::kExchangeChunk];
  bool ended = false;
  while (!ended) {
    ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) {
      break;
    }
    reply->append(chunk, static_cast<std::size_t>(n));
    ended = std::string_view(*reply).ends_with(kEnd);
  }
  ::close(fd);
  return ended ? static_cast<long>(reply->size()) : -1;
}

// The bare way: the reply received whole, then `fileBytes` (the log file the
// tool makes of it) written in pieces of kLogFilePiece bytes.
// Returns the reply's size.
long BareTransfer(const std::string& address, int records, const std::string& fileBytes,
                  const std::string& path) {
  const auto start = std::chrono::steady_clock::now();
  std::string reply;
  const long replyBytes = ReceiveReply(address, records, &reply);
  fetchSeconds = Since(start);
  std::FILE* file = replyBytes < 0 ? nullptr : std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    return -1;
  }
  bool written = true;
  for (std::size_t at = 0; at < fileBytes.size() && written; at += vantrel::link::kLogFilePiece) {
    const std::size_t n = std::min(vantrel::link::kLogFilePiece, fileBytes.size() - at);
    written = std::fwrite(fileBytes.data() + at, 1, n, file) == n;
  }
  return std::fclose(file) == 0 && written ? replyBytes : -1;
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
  double fetchSeconds = -1;   // of those, the fetch or the receive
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
    own.seconds = Since(start);
    own.fetchSeconds = fetchSeconds;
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

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The log file that saving the device's reply makes: the bare side's bytes.
// Empty when the reply or the file could not be made.
std::string LogFileOfTheReply(const std::string& address, int records) {
  std::string reply;
  if (ReceiveReply(address, records, &reply) < 0) {
    return std::string();
  }
  vantrel::link::CutLogText(reply);
  char path[] = "/tmp/vantrel-log-bench-file-XXXXXX";
  int fd = ::mkstemp(path);
  std::FILE* file = fd < 0 ? nullptr : ::fdopen(fd, "wb");
  bool written = file != nullptr && vantrel::link::WriteLogLines(reply, kOffsetHours, file);
  if (file != nullptr) {
    written = std::fclose(file) == 0 && written;
  }
  std::string bytes = written ? FileBytes(path) : std::string();
  std::remove(path);
  return bytes;
}

struct CaseResult {
  vantrel::bench::RoundTimes times;
  std::vector<double> fetchSeconds;    // the tool's fetch in each round
  std::vector<double> receiveSeconds;  // the bare side's receive in each round
  long replyBytes = -1;
  long fileBytes = -1;
  long peakBytes = -1;  // the tool's highest peak growth over the rounds
};

bool RunCase(const std::string& address, int records, int rounds, const std::string& fileBytes,
             const std::string& toolPath, const std::string& barePath, CaseResult* result) {
  bool sameSizes = true;
  // Each run writes a new file: replacing the last run's would add the cost
  // of dropping it, larger for the larger file the tool writes.
  auto bare = [&] {
    std::remove(barePath.c_str());
    PhaseResult run =
        RunInChild([&] { return BareTransfer(address, records, fileBytes, barePath); });
    sameSizes = sameSizes && (result->replyBytes < 0 || run.bytes == result->replyBytes);
    result->replyBytes = run.bytes;
    result->receiveSeconds.push_back(run.fetchSeconds);
    return run.bytes > 0 ? run.seconds : -1;
  };
  auto tool = [&] {
    std::remove(toolPath.c_str());
    PhaseResult run = RunInChild([&] { return ToolFetchAndSave(address, records, toolPath); });
    sameSizes = sameSizes && (result->fileBytes < 0 || run.bytes == result->fileBytes);
    result->fileBytes = run.bytes;
    result->peakBytes = std::max(result->peakBytes, run.peakGrowthBytes);
    result->fetchSeconds.push_back(run.fetchSeconds);
    return run.bytes > 0 ? run.seconds : -1;
  };
  if (!vantrel::bench::RunRounds(rounds, bare, tool, &result->times) || !sameSizes) {
    std::fprintf(stderr, "%d records: a transfer failed (bare %ld bytes, tool file %ld bytes)\n",
                 records, result->replyBytes, result->fileBytes);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  vantrel::bench::Options options;
  if (!vantrel::bench::ParseOptions(argc, argv, "127.0.0.205", &options)) {
    return 2;
  }
  vantrel::bench::WarnIfUnoptimised();
  const std::vector<int> cases =
      options.smoke ? std::vector<int>{1000, 5000} : std::vector<int>{1000000, 5000000};
  const int rounds = options.rounds > 0 ? options.rounds : options.smoke ? 2 : 7;

  vantrel::testing::DevsimRunner device;
  if (!device.Start(options.address, {"--log-records", std::to_string(cases.back())})) {
    std::fprintf(stderr, "%s\n", device.failure().c_str());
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

  std::printf(
      "log fetch and save from vantrel-devsim at %s; %d rounds per case, each run in a "
      "child process of its own, alternating\n",
      options.address.c_str(), rounds);
  bool ran = true;
  bool met = true;
  for (int records : cases) {
    CaseResult result;
    // The tool's file must be this one, line for line (checked after the
    // rounds; an empty one means the device or the save failed).
    const std::string fileBytes = LogFileOfTheReply(options.address, records);
    if (fileBytes.empty() ||
        std::count(fileBytes.begin(), fileBytes.end(), '\n') != static_cast<long>(records) ||
        !RunCase(options.address, records, rounds, fileBytes, toolPath, barePath, &result) ||
        FileBytes(toolPath) != fileBytes) {
      std::fprintf(stderr, "%d records: the bench did not run as it should\n", records);
      ran = false;
      break;
    }
    const double ratio = result.times.MedianRatio();
    const double first = result.times.FirstRatio();
    const double memory =
        static_cast<double>(result.peakBytes) / static_cast<double>(result.replyBytes);
    std::printf("%d records: reply %ld bytes, log file %ld bytes\n", records, result.replyBytes,
                result.fileBytes);
    std::printf(
        "  bare (1023-byte receives into the reply, the file's bytes in %zu-byte "
        "writes): median %.1f ms\n",
        vantrel::link::kLogFilePiece, vantrel::bench::Median(result.times.bare) * 1000);
    std::printf("    of which the receive: median %.1f ms\n",
                vantrel::bench::Median(result.receiveSeconds) * 1000);
    std::printf("  fetch and save (FetchLogWorker, WriteLogLines): median %.1f ms\n",
                vantrel::bench::Median(result.times.tool) * 1000);
    std::printf("    of which the fetch: median %.1f ms\n",
                vantrel::bench::Median(result.fetchSeconds) * 1000);
    if (options.smoke) {
      std::printf("  smoke run: the saved file holds every record; figures not judged\n");
      continue;
    }
    std::printf("  time ratio: median %.2f (target <= %.2f) %s; first round %.2f\n", ratio,
                kTargetRatio, vantrel::bench::Verdict(ratio, kTargetRatio), first);
    std::printf("  peak memory: %.1f MiB, %.2f x the reply (target <= %.2f) %s\n",
                static_cast<double>(result.peakBytes) / 1048576.0, memory, kTargetMemory,
                vantrel::bench::Verdict(memory, kTargetMemory));
    met = met && ratio <= kTargetRatio && memory <= kTargetMemory;
  }
  std::remove(toolPath);
  std::remove(barePath);
  if (!ran) {
    return 1;
  }
  return met ? 0 : 3;
}
