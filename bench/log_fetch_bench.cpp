// Log fetch and save against bare transfers of the same bytes. For a log of
// one million and of five million records (the simulated device started
// with that log), in rounds:
//   - the tool: FetchLogWorker (which hands over the text already cut),
//     with the progress count the window follows, and WriteLogLines into a
//     file, as the window saves a fetched log;
//   - bare: the same LOGGET on a plain socket in 256 KiB receives (as the
//     tool receives) appended to a reply reserved as the tool reserves its
//     own, then the very bytes of the log file (made before the rounds)
//     written in pieces of kLogFilePiece bytes (the tool writes a segment's lines at once, about
//     one and a half times that: fewer calls, a gain too small to measure).
//     What the bare side leaves out is the tool's own work: the exchange's
//     checks, cutting, and turning records into lines;
//   - streaming: what a user could write instead, a C-style loop that
//     writes each 256 KiB receive of the reply straight to the file;
//   - vantrel-cli log fetch -o FILE as a process of its own;
//   - as information, the streaming loop that puts its file in place as the
//     CLI must (another name, sync, rename, the folder synced), and
//     vantrel-cli log count: the CLI's start and settings read alone.
// The in-process sides run one after another, each from the same state (the
// buffers of the one before freed); every side goes first in turn. Prints
// per case the median of the per-round time ratios and the first round's
// (the tool against bare: target at most 1.3), the tool's peak memory
// against the size of the reply (target at most 1.1), the CLI's ratio
// against the streaming loop (it streams its fetch: target at most 1.3) and
// its peak memory (target at most 16 MiB at five million records), and as
// information the tool's ratio against the streaming loop and the CLI's
// against the loop that syncs its file.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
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
#include <utility>
#include <variant>
#include <vector>

#include "bench_support.h"
#include "devsim_runner.h"
#include "link/device_address.h"
#include "link/exchange.h"
#include "link/link_context.h"
#include "link/log_transfer.h"
#include "link/messages.h"
#include "link/reply_assembler.h"
#include "program_runner.h"

namespace {

constexpr double kTargetRatio = 1.3;
constexpr double kTargetMemory = 1.1;
// A CLI that streams its fetch: against the streaming loop, and its peak
// resident memory at five million records.
constexpr double kTargetStreamRatio = 1.3;
constexpr double kTargetCliMebibytes = 16;
constexpr std::size_t kLargeReceive = 256 * 1024;
constexpr std::int32_t kOffsetHours = 9;

// Keeps the text of the log fetch, as the window does.
class KeepingContext : public vantrel::link::LinkContext {
 public:
  explicit KeepingContext(std::string address) : address_(std::move(address)) {}
  void PostResult(vantrel::link::LinkResult result) override {
    if (auto* log = std::get_if<vantrel::link::LogReceived>(&result)) {
      logText = std::move(log->text);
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

// How long the fetch (or the bare receive) of the last run took.
double fetchSeconds = -1;

// The tool's way: fetch, then the file lines. Returns the file's size.
long ToolFetchAndSave(const std::string& address, int records, const std::string& path) {
  const auto start = std::chrono::steady_clock::now();
  KeepingContext context(address);
  // The window follows its fetch's progress: so does the tool's side.
  vantrel::link::LogFetchProgress progress;
  vantrel::link::FetchLogWorker(context, 0, records, &progress);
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

// A socket connected to the device with the LOGGET request sent; -1 on failure.
int SendLogGet(const std::string& address, int records) {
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
  return fd;
}

constexpr std::string_view kEnd = "\r\nEND\r\n";  // the reply's last line

// The reply to LOGGET on a plain socket: 256 KiB receives, the exchange's own
// receive size, appended to a reply reserved as FetchLogWorker reserves its
// own, until the END line.
// Returns the reply's size, -1 on failure.
long ReceiveReply(const std::string& address, int records, std::string* reply) {
  int fd = SendLogGet(address, records);
  if (fd < 0) {
    return -1;
  }
  vantrel::link::ReserveReply(*reply,
                              static_cast<std::size_t>(records) * vantrel::link::kUsualRecordBytes);
  static char chunk[vantrel::link::kExchangeReceive];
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

// What a user could write instead: each 256 KiB receive of the reply written
// straight to the file, until the END line. With `durable`, the file is put
// in place as the CLI puts its own: written under another name, synced,
// renamed, its folder synced. Returns the bytes written (the whole reply),
// -1 on failure.
long StreamToFile(const std::string& address, int records, const std::string& path, bool durable) {
  static char buffer[kLargeReceive];
  int fd = SendLogGet(address, records);
  if (fd < 0) {
    return -1;
  }
  const std::string partPath = durable ? path + ".part" : path;
  int out = ::open(partPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  char last[kEnd.size()];  // the last bytes received, for the END line
  std::size_t lastSize = 0;
  long total = 0;
  bool ended = false;
  while (out >= 0 && !ended) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) {
      break;
    }
    for (ssize_t at = 0; at < n;) {
      const ssize_t written = ::write(out, buffer + at, static_cast<std::size_t>(n - at));
      if (written <= 0) {
        ::close(fd);
        ::close(out);
        return -1;
      }
      at += written;
    }
    total += n;
    const std::size_t size = static_cast<std::size_t>(n);
    if (size >= sizeof last) {
      std::memcpy(last, buffer + size - sizeof last, sizeof last);
      lastSize = sizeof last;
    } else {
      const std::size_t keep = std::min(lastSize, sizeof last - size);
      std::memmove(last, last + lastSize - keep, keep);
      std::memcpy(last + keep, buffer, size);
      lastSize = keep + size;
    }
    ended = std::string_view(last, lastSize) == kEnd;
  }
  ::close(fd);
  const bool synced = !durable || (out >= 0 && ::fsync(out) == 0);
  const bool closed = out >= 0 && ::close(out) == 0;
  bool placed = true;
  if (durable) {
    placed = std::rename(partPath.c_str(), path.c_str()) == 0;
    const std::string folder = path.substr(0, path.find_last_of('/'));
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    placed = placed && dir >= 0 && ::fsync(dir) == 0;
    if (dir >= 0) {
      ::close(dir);
    }
  }
  return ended && synced && closed && placed ? total : -1;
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

// Runs one phase in this process and measures how far its resident memory
// rose above that at its start.
PhaseResult RunPhase(const std::function<long()>& phase) {
  {
    std::ofstream reset("/proc/self/clear_refs");
    reset << "5";  // the peak starts again from the present size
  }
  const long before = StatusKilobytes("VmRSS:");
  PhaseResult result;
  fetchSeconds = -1;
  const auto start = std::chrono::steady_clock::now();
  result.bytes = phase();
  result.seconds = Since(start);
  result.fetchSeconds = fetchSeconds;
  result.peakGrowthBytes = (StatusKilobytes("VmHWM:") - before) * 1024;
  return result;
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The log file that saving the device's reply makes: the bare side's bytes,
// made through `path`. Empty when the reply or the file could not be made.
std::string LogFileOfTheReply(const std::string& address, int records, const std::string& path) {
  std::string reply;
  if (ReceiveReply(address, records, &reply) < 0) {
    return std::string();
  }
  vantrel::link::CutLogText(reply);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  bool written = file != nullptr && vantrel::link::WriteLogLines(reply, kOffsetHours, file);
  if (file != nullptr) {
    written = std::fclose(file) == 0 && written;
  }
  return written ? FileBytes(path) : std::string();
}

// The files each side writes, and the CLI's output.
struct Paths {
  std::string tool;
  std::string bare;
  std::string stream;
  std::string durableStream;
  std::string cli;
  std::string cliOutput;
};

enum Side : std::size_t { kTool, kBare, kStream, kCli, kDurableStream, kCliStart };

struct CaseResult {
  vantrel::bench::SideTimes times;
  std::vector<double> fetchSeconds;    // the tool's fetch in each round
  std::vector<double> receiveSeconds;  // the bare side's receive in each round
  long replyBytes = -1;
  long fileBytes = -1;
  long peakBytes = -1;         // the tool's highest peak growth over the rounds
  long cliPeakKilobytes = -1;  // the CLI's highest peak over the rounds
};

// Removes a side's file from its last round and puts on the disk what
// every side before left in the page cache: no side pays for the writeback
// of another's file, whichever ran before it.
void StartClean(const std::string& path) {
  std::remove(path.c_str());
  ::sync();
}

bool RunCase(const std::string& address, int records, int rounds, const std::string& fileBytes,
             const Paths& paths, vantrel::bench::ProgramRunner& runner, CaseResult* result) {
  bool same = true;
  // Each run writes a new file: replacing the last run's would add the cost
  // of dropping it, larger for the larger file the tool writes.
  auto tool = [&] {
    StartClean(paths.tool);
    PhaseResult run = RunPhase([&] { return ToolFetchAndSave(address, records, paths.tool); });
    same = same && run.bytes == static_cast<long>(fileBytes.size());
    result->fileBytes = run.bytes;
    result->peakBytes = std::max(result->peakBytes, run.peakGrowthBytes);
    result->fetchSeconds.push_back(run.fetchSeconds);
    return run.bytes > 0 ? run.seconds : -1;
  };
  auto bare = [&] {
    StartClean(paths.bare);
    PhaseResult run =
        RunPhase([&] { return BareTransfer(address, records, fileBytes, paths.bare); });
    same = same && (result->replyBytes < 0 || run.bytes == result->replyBytes);
    result->replyBytes = run.bytes;
    result->receiveSeconds.push_back(run.fetchSeconds);
    return run.bytes > 0 ? run.seconds : -1;
  };
  auto stream = [&] {
    StartClean(paths.stream);
    PhaseResult run = RunPhase([&] { return StreamToFile(address, records, paths.stream, false); });
    same = same && (result->replyBytes < 0 || run.bytes == result->replyBytes);
    return run.bytes > 0 ? run.seconds : -1;
  };
  auto durableStream = [&] {
    StartClean(paths.durableStream);
    PhaseResult run =
        RunPhase([&] { return StreamToFile(address, records, paths.durableStream, true); });
    same = same && (result->replyBytes < 0 || run.bytes == result->replyBytes);
    return run.bytes > 0 ? run.seconds : -1;
  };
  auto cli = [&] {
    StartClean(paths.cli);
    const vantrel::bench::ProgramRun run =
        runner.RunReportingFailure({VANTREL_CLI_PATH, "-q", "-a", address, "log", "fetch", "-o",
                                    paths.cli, "--offset", std::to_string(kOffsetHours)},
                                   paths.cliOutput);
    if (run.status != 0) {
      return -1.0;
    }
    result->cliPeakKilobytes = std::max(result->cliPeakKilobytes, run.peakKilobytes);
    return run.seconds;
  };
  // What the CLI spends before its fetch: its start and the settings read
  // (log count is those alone).
  auto cliStart = [&] {
    ::sync();
    const vantrel::bench::ProgramRun run = runner.RunReportingFailure(
        {VANTREL_CLI_PATH, "-q", "-a", address, "log", "count"}, paths.cliOutput);
    return run.status == 0 ? run.seconds : -1.0;
  };
  if (!vantrel::bench::RunSides(rounds, {tool, bare, stream, cli, durableStream, cliStart},
                                &result->times) ||
      !same) {
    std::fprintf(stderr, "%d records: a transfer failed (bare %ld bytes, tool file %ld bytes)\n",
                 records, result->replyBytes, result->fileBytes);
    return false;
  }
  return true;
}

void PrintCase(int records, const CaseResult& result, long helperKilobytes) {
  using vantrel::bench::Median;
  const vantrel::bench::SideTimes& times = result.times;
  std::printf("%d records: reply %ld bytes, log file %ld bytes\n", records, result.replyBytes,
              result.fileBytes);
  std::printf(
      "  bare (256 KiB receives into the reply, the file's bytes in %zu-byte "
      "writes): median %.1f ms\n",
      vantrel::link::kLogFilePiece, times.MedianSeconds(kBare) * 1000);
  std::printf("    of which the receive: median %.1f ms\n", Median(result.receiveSeconds) * 1000);
  std::printf("  streaming (256 KiB receives written straight to the file): median %.1f ms\n",
              times.MedianSeconds(kStream) * 1000);
  std::printf(
      "  streaming, the file put in place as the CLI does (written under another name, "
      "synced, renamed, its folder synced): median %.1f ms\n",
      times.MedianSeconds(kDurableStream) * 1000);
  std::printf("  fetch and save (FetchLogWorker, WriteLogLines): median %.1f ms\n",
              times.MedianSeconds(kTool) * 1000);
  std::printf("    of which the fetch: median %.1f ms\n", Median(result.fetchSeconds) * 1000);
  std::printf(
      "  vantrel-cli log fetch -o FILE (a process: start, settings read, fetch, file synced): "
      "median %.1f ms, peak resident %.1f MiB (the starter's own %.1f)\n",
      times.MedianSeconds(kCli) * 1000, static_cast<double>(result.cliPeakKilobytes) / 1024.0,
      static_cast<double>(helperKilobytes) / 1024.0);
  std::printf(
      "    of which the start and the settings read (vantrel-cli log count): median %.1f ms\n",
      times.MedianSeconds(kCliStart) * 1000);
}

}  // namespace

int main(int argc, char** argv) {
  vantrel::bench::ProgramRunner runner;
  vantrel::bench::Options options;
  if (const int status =
          vantrel::bench::StartProgramBench(argc, argv, "127.0.0.205", &runner, &options)) {
    return status;
  }
  const std::vector<int> cases =
      options.smoke ? std::vector<int>{1000, 5000} : std::vector<int>{1000000, 5000000};
  const int rounds = options.rounds > 0 ? options.rounds : options.smoke ? 2 : 7;

  // The files go where TMPDIR says (a tmpfs or a disk), else into /tmp.
  const char* tmpdir = std::getenv("TMPDIR");
  std::string folder = std::string(tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp") +
                       "/vantrel-log-bench-XXXXXX";
  if (::mkdtemp(folder.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string& base = folder;
  const Paths paths{base + "/tool.txt",           base + "/bare.txt", base + "/stream.txt",
                    base + "/durable-stream.txt", base + "/cli.txt",  base + "/cli-output.txt"};

  std::printf(
      "log fetch and save from vantrel-devsim at %s into %s; %d rounds per case, each side "
      "going first in turn\n",
      options.address.c_str(), folder.c_str(), rounds);
  bool ran = true;
  bool met = true;
  for (int records : cases) {
    // The device holds exactly this log: the CLI fetches the whole of it.
    vantrel::testing::DevsimRunner device;
    if (!device.Start(options.address, {"--log-records", std::to_string(records)})) {
      std::fprintf(stderr, "%s\n", device.failure().c_str());
      ran = false;
      break;
    }
    CaseResult result;
    // The tool's and the CLI's files must be this one, line for line
    // (checked after the rounds; an empty one means the device or the save
    // failed); the streaming file is the reply as sent.
    const std::string fileBytes = LogFileOfTheReply(options.address, records, paths.tool);
    if (fileBytes.empty() ||
        std::count(fileBytes.begin(), fileBytes.end(), '\n') != static_cast<long>(records) ||
        !RunCase(options.address, records, rounds, fileBytes, paths, runner, &result) ||
        FileBytes(paths.tool) != fileBytes || FileBytes(paths.cli) != fileBytes ||
        static_cast<long>(FileBytes(paths.stream).size()) != result.replyBytes ||
        FileBytes(paths.durableStream) != FileBytes(paths.stream)) {
      std::fprintf(stderr, "%d records: the bench did not run as it should\n", records);
      ran = false;
      break;
    }
    PrintCase(records, result, runner.HelperKilobytes());
    const vantrel::bench::SideTimes& times = result.times;
    const double ratio = times.MedianRatio(kTool, kBare);
    const double first = times.FirstRatio(kTool, kBare);
    const double memory =
        static_cast<double>(result.peakBytes) / static_cast<double>(result.replyBytes);
    const double toolStream = times.MedianRatio(kTool, kStream);
    const double cliStream = times.MedianRatio(kCli, kStream);
    const double cliMebibytes = static_cast<double>(result.cliPeakKilobytes) / 1024.0;
    if (options.smoke) {
      std::printf("  smoke run: every file holds every record; figures not judged\n");
      continue;
    }
    std::printf("  tool / bare: median %.2f (target <= %.2f) %s; first round %.2f\n", ratio,
                kTargetRatio, vantrel::bench::Verdict(ratio, kTargetRatio), first);
    std::printf("  tool's peak memory: %.1f MiB, %.2f x the reply (target <= %.2f) %s\n",
                static_cast<double>(result.peakBytes) / 1048576.0, memory, kTargetMemory,
                vantrel::bench::Verdict(memory, kTargetMemory));
    std::printf("  information, against the streaming loop: tool median %.2f, first round %.2f\n",
                toolStream, times.FirstRatio(kTool, kStream));
    std::printf(
        "  vantrel-cli against the streaming loop: median %.2f (target <= %.2f) %s; first "
        "round %.2f\n",
        cliStream, kTargetStreamRatio, vantrel::bench::Verdict(cliStream, kTargetStreamRatio),
        times.FirstRatio(kCli, kStream));
    std::printf(
        "  information, vantrel-cli against the streaming loop that puts its file in place as "
        "the CLI does: median %.2f, first round %.2f\n",
        times.MedianRatio(kCli, kDurableStream), times.FirstRatio(kCli, kDurableStream));
    met = met && cliStream <= kTargetStreamRatio;
    if (records == 5000000) {
      std::printf("  vantrel-cli's peak memory %.1f MiB (target <= %.0f MiB) %s\n", cliMebibytes,
                  kTargetCliMebibytes, vantrel::bench::Verdict(cliMebibytes, kTargetCliMebibytes));
      met = met && cliMebibytes <= kTargetCliMebibytes;
    }
    met = met && ratio <= kTargetRatio && memory <= kTargetMemory;
  }
  for (const std::string& path :
       {paths.tool, paths.bare, paths.stream, paths.durableStream, paths.cli, paths.cliOutput}) {
    std::remove(path.c_str());
  }
  ::rmdir(folder.c_str());
  if (!ran) {
    return 1;
  }
  return met ? 0 : 3;
}
