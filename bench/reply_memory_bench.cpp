// Peak memory of a hostile reply over its size, and the parameter read's time
// against the form it replaced, on the same bytes.
//
// Memory: each case runs in a fresh process of its own (this program again,
// with --child), whose growth of peak resident memory (getrusage's maximum
// RSS, after the start against before) is set against the reply's size. The
// peer serving the reply lives in this process, so its bytes never count.
//   endless  an exchange whose device never ends its reply: it stops at the
//            cap with 10055; target: the cap, one receive piece and 4 MiB.
//   dense    a GETPARAM reply of empty pairs up to the 16 MiB cap through the
//            connect worker and the real applier, the trace dropped; target:
//            at most 3 times the reply. Also with the trace kept as the
//            window keeps it (its trace text, a line per pair): the
//            window's whole cost, target at most 3 times the reply too.
// Each beside the form it replaced (the growth and the list of two strings
// per pair, copied here as they were): the baseline of the same run.
//
// Time: the split and walk of the pairs, and the whole connect over
// loopback, new against the replaced form on the same bytes, alternating
// which runs first; the median of the per-round ratios, target at most 1.0
// for the split (no slower) and 1.05 for the connect (loopback noise).
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "bench_support.h"
#include "link/connect_sequence.h"
#include "link/device_address.h"
#include "link/exchange.h"
#include "link/link_context.h"
#include "link/param_list.h"
#include "link/reply_assembler.h"
#include "link/trace_log.h"
#include "model/apply_param.h"
#include "scripted_peer.h"
#include "ui/window/trace_text.h"

namespace {

using vantrel::link::kExchangeChunk;
using vantrel::link::kMaxExchangeReply;
using vantrel::link::kMaxParamReply;

constexpr double kMiB = 1024.0 * 1024.0;
constexpr double kEndlessMarginMiB = 4;
constexpr double kDenseTarget = 3;
constexpr double kSplitTarget = 1.0;
constexpr double kConnectTarget = 1.05;
constexpr const char* kLogRequest = "LOGGET\r\n0,1\r\nEND\r\n\r\n";

// Drops the trace, or keeps it as the window does (its trace text).
class BenchContext : public vantrel::link::LinkContext {
 public:
  BenchContext(std::string address, bool keepTrace)
      : address_(std::move(address)), keepTrace_(keepTrace) {}
  // Keeps the failure code and detail of the last result (0 and 0 for a success).
  void PostResult(vantrel::link::LinkResult result) override {
    lastWParam = 0;
    lastLParam = 0;
    if (const auto* connectFailed = std::get_if<vantrel::link::LinkConnectFailed>(&result)) {
      lastWParam = connectFailed->code;
      lastLParam = connectFailed->detail;
    } else if (const auto* exchangeFailed = std::get_if<vantrel::link::ExchangeFailed>(&result)) {
      lastWParam = exchangeFailed->code;
      lastLParam = exchangeFailed->detail;
    }
  }
  void AppendTrace(std::string_view text) override {
    if (keepTrace_) {
      trace_.Append(text);
    }
  }
  void ClearTrace() override { trace_.Clear(); }
  std::string DeviceAddress() const override { return address_; }
  vantrel::link::CurrentSocket& SocketRecord() override { return record_; }

  std::intptr_t lastWParam = -1;
  std::intptr_t lastLParam = -1;

 private:
  std::string address_;
  bool keepTrace_;
  vantrel::ui::TraceText trace_;
  vantrel::link::CurrentSocket record_;
};

// ---- The replaced forms, as they were ----

struct OldPair {
  std::string key;
  std::string value;
};

void OldSplit(const std::string& body, std::vector<OldPair>& list) {
  std::size_t position = 0;
  while (position < body.size()) {
    std::size_t keyEnd = body.find("\r\n", position);
    if (keyEnd == std::string::npos) {
      return;
    }
    std::size_t valueEnd = body.find("\r\n", keyEnd + 2);
    if (valueEnd == std::string::npos) {
      return;
    }
    list.push_back(
        {body.substr(position, keyEnd - position), body.substr(keyEnd + 2, valueEnd - keyEnd - 2)});
    position = valueEnd + 2;
  }
}

// The replaced GETPARAM read on a connected socket (its collected text grew
// as a string grows by itself), the split into two strings per pair, and the
// walk that traced and applied each.
int OldConnect(BenchContext& context, const vantrel::link::ParamApplier& apply) {
  namespace platform = vantrel::platform;
  int error = 0;
  platform::SocketHandle s = platform::CreateTcpSocket(&error);
  std::optional<std::uint32_t> address =
      vantrel::link::ResolveDeviceAddress(context.DeviceAddress());
  if (s == platform::kInvalidSocket || !address ||
      vantrel::link::ConnectWithTimeout(s, *address, vantrel::link::DEVICE_PORT) != 0) {
    return -1;
  }
  platform::SetReceiveTimeout(s, vantrel::link::kReceiveTimeoutMs);
  platform::Send(s, "GETPARAM\r\n", 10);
  std::string collected;
  std::size_t endMark = std::string::npos;
  char buffer[1024];
  while (endMark == std::string::npos) {
    long n = platform::Receive(s, buffer, sizeof buffer);
    if (n <= 0) {
      break;
    }
    std::size_t before = collected.size();
    collected.append(buffer, static_cast<std::size_t>(n));
    endMark = collected.find("END\r\n\r\n", before >= 6 ? before - 6 : 0);
  }
  platform::CloseSocket(s);
  if (endMark == std::string::npos) {
    return -1;
  }
  collected.resize(endMark);
  std::vector<OldPair> list;
  OldSplit(collected, list);
  for (const OldPair& pair : list) {
    vantrel::link::TraceLog(context, "%s : %s\r\n", pair.key.c_str(), pair.value.c_str());
    if (!apply(pair.key, pair.value)) {
      return -1;
    }
  }
  return static_cast<int>(list.size() % INT_MAX);
}

// The replaced growth of the exchange's reply (fourfold, the last step to the
// cap from 240 MiB) on an endless reply: 1023-byte receives until past the cap.
std::size_t OldEndlessRead(const std::string& address) {
  namespace platform = vantrel::platform;
  int error = 0;
  platform::SocketHandle s = platform::CreateTcpSocket(&error);
  std::optional<std::uint32_t> resolved = vantrel::link::ResolveDeviceAddress(address);
  if (s == platform::kInvalidSocket || !resolved ||
      vantrel::link::ConnectWithTimeout(s, *resolved, vantrel::link::DEVICE_PORT) != 0) {
    return 0;
  }
  platform::SetReceiveTimeout(s, vantrel::link::kReceiveTimeoutMs);
  platform::Send(s, kLogRequest, std::strlen(kLogRequest));
  std::string reply;
  char buffer[kExchangeChunk + 1];
  while (reply.size() <= kMaxExchangeReply) {
    long n = platform::Receive(s, buffer, kExchangeChunk);
    if (n <= 0) {
      break;
    }
    const std::size_t length = static_cast<std::size_t>(n);
    if (reply.size() + length > reply.capacity()) {
      reply.reserve(std::max(reply.size() + length,
                             std::min(4 * reply.capacity(), kMaxExchangeReply + kExchangeChunk)));
    }
    reply.append(buffer, length);
  }
  platform::CloseSocket(s);
  return reply.size();
}

// ---- The child: one case in a fresh process ----

long PeakKiB() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Prints "<peak growth in KiB> <reply bytes>", or nothing when the case failed.
int RunChild(const std::string& name, const std::string& address) {
  const long before = PeakKiB();
  std::size_t replyBytes = 0;
  if (name == "endless") {
    BenchContext context(address, false);
    std::string reply;
    const std::int32_t result = vantrel::link::ExchangeCommand(
        context, vantrel::link::ExchangeCompletion::kNone, kLogRequest, &reply,
        vantrel::link::ReplyTimeLimit::kEachReceive);
    if (result == 0 || context.lastLParam != 10055) {
      std::fprintf(stderr, "endless reply: not stopped at the cap (%ld)\n",
                   static_cast<long>(context.lastLParam));
      return 1;
    }
    replyBytes = reply.size();
  } else if (name == "endless-old") {
    replyBytes = OldEndlessRead(address);
    if (replyBytes <= kMaxExchangeReply) {
      return 1;
    }
  } else if (name == "dense" || name == "dense-trace" || name == "dense-old") {
    BenchContext context(address, name == "dense-trace");
    vantrel::model::ParamBlock block;
    int newOld = -1;
    const auto apply = vantrel::model::MakeParamApplier(block, newOld);
    if (name == "dense-old") {
      if (OldConnect(context, apply) < 0) {
        return 1;
      }
    } else {
      vantrel::link::ConnectWorker(context, apply, newOld);
      if (context.lastWParam != 0) {
        std::fprintf(stderr, "dense reply: connect failed (%ld, %ld)\n",
                     static_cast<long>(context.lastWParam), static_cast<long>(context.lastLParam));
        return 1;
      }
    }
    replyBytes = 0;  // the parent knows the size it served
  } else {
    return 2;
  }
  std::printf("%ld %zu\n", PeakKiB() - before, replyBytes);
  return 0;
}

// ---- The parent ----

std::string SelfPath() {
  char path[4096];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

// Runs one case in a fresh process against a peer with `script`. The peak
// growth in MiB and the reply size the child saw, or false.
bool MeasureChild(const std::string& name, const std::string& address,
                  vantrel::testing::PeerScript script, double* peakMiB, std::size_t* replyBytes) {
  vantrel::testing::ScriptedPeer peer(address, std::move(script));
  if (!peer.Listening()) {
    std::fprintf(stderr, "cannot listen on %s\n", address.c_str());
    return false;
  }
  const std::string command = "'" + SelfPath() + "' --child " + name + " --address " + address;
  FILE* child = ::popen(command.c_str(), "r");
  if (child == nullptr) {
    return false;
  }
  long kib = -1;
  std::size_t bytes = 0;
  const int read = std::fscanf(child, "%ld %zu", &kib, &bytes);
  const int status = ::pclose(child);
  if (read != 2 || status != 0) {
    std::fprintf(stderr, "case %s failed (status %d)\n", name.c_str(), status);
    return false;
  }
  *peakMiB = static_cast<double>(kib) / 1024.0;
  *replyBytes = bytes;
  return true;
}

// A GETPARAM reply of empty pairs ("\r\n\r\n" each) and its end mark, at most
// `size` bytes in all.
std::string DenseReply(std::size_t size) {
  std::string reply;
  const std::size_t pairs = (size - 7) / 4;
  reply.reserve(pairs * 4 + 7);
  for (std::size_t i = 0; i < pairs; ++i) {
    reply += "\r\n\r\n";
  }
  reply += "END\r\n\r\n";
  return reply;
}

// A usual reply's body: the keys of a unit with every group, a few KiB.
std::string UsualBody() {
  std::string body = "MODEL\r\n24\r\nNEWOLD\r\n1\r\nVERSION\r\n1.20\r\n";
  for (int i = 0; i < 5; ++i) {
    body += "BZ" + std::to_string(i) + "M\r\n2\r\nBZ" + std::to_string(i) + "S\r\n2500\r\n";
  }
  for (int i = 1; i <= 4; ++i) {
    body += "PING" + std::to_string(i) + "\r\nhost" + std::to_string(i) + ".example.net\r\n";
  }
  body += "PINGTO\r\n1500\r\nPINGCY\r\n60000\r\nPINGNG\r\n3\r\nPINGDO\r\n1\r\nPINGAC\r\n1\r\n";
  for (int i = 1; i <= 3; ++i) {
    body += "NTP" + std::to_string(i) + "\r\nntp" + std::to_string(i) + ".example.org\r\n";
  }
  body += "LOGMAX\r\n1000\r\nLOGCNT\r\n12\r\n";
  return body;
}

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// What a walk hands on: every key and value as a string of its own.
struct Sink {
  std::size_t bytes = 0;
  std::size_t pairs = 0;
  void Take(const std::string& key, const std::string& value) {
    bytes += key.size() + value.size();
    ++pairs;
  }
};

// The replaced split and walk, `times` times over `body`.
double OldSplitSeconds(const std::string& body, int times, Sink& sink) {
  const auto start = std::chrono::steady_clock::now();
  for (int t = 0; t < times; ++t) {
    std::vector<OldPair> list;
    OldSplit(body, list);
    for (const OldPair& pair : list) {
      sink.Take(pair.key, pair.value);
    }
  }
  return Since(start);
}

// The list and its walk as the connect worker walks it. The body is copied
// before the clock starts: the read moves its text into the list.
double NewSplitSeconds(const std::string& body, int times, Sink& sink) {
  std::vector<std::string> copies(static_cast<std::size_t>(times), body);
  const auto start = std::chrono::steady_clock::now();
  std::string key;
  std::string value;
  for (std::string& copy : copies) {
    vantrel::link::ParamList list;
    vantrel::link::SplitParamBody(std::move(copy), list);
    for (const vantrel::link::ParamPair& pair : list) {
      key.assign(pair.key);
      value.assign(pair.value);
      sink.Take(key, value);
    }
  }
  return Since(start);
}

bool CompareSplit(const char* what, const std::string& body, int times, int rounds, bool smoke,
                  bool* met) {
  Sink oldSink;
  Sink newSink;
  vantrel::bench::RoundTimes split;
  if (!vantrel::bench::RunRounds(
          rounds, [&] { return OldSplitSeconds(body, times, oldSink); },
          [&] { return NewSplitSeconds(body, times, newSink); }, &split)) {
    return false;
  }
  if (oldSink.pairs != newSink.pairs || oldSink.bytes != newSink.bytes) {
    std::fprintf(stderr, "%s: the two splits differ (%zu/%zu pairs)\n", what, oldSink.pairs,
                 newSink.pairs);
    return false;
  }
  const double ratio = split.MedianRatio();
  std::printf(
      "split and walk, %s (%zu bytes x %d): two strings per pair %.2f ms, list %.2f ms; "
      "ratio %.2f",
      what, body.size(), times, vantrel::bench::Median(split.bare) * 1000,
      vantrel::bench::Median(split.tool) * 1000, ratio);
  if (smoke) {
    std::printf(" (smoke: not judged)\n");
  } else {
    std::printf(" (target <= %.2f) %s\n", kSplitTarget,
                vantrel::bench::Verdict(ratio, kSplitTarget));
    *met = *met && ratio <= kSplitTarget;
  }
  return true;
}

int RunParent(const vantrel::bench::Options& options) {
  vantrel::bench::WarnIfUnoptimised();
  const std::string& address = options.address;
  const int rounds = options.rounds > 0 ? options.rounds : options.smoke ? 2 : 9;
  bool met = true;

  // Endless reply: the cap is fixed, so the smoke run goes all the way too,
  // but without the replaced growth's twice the cap.
  vantrel::testing::PeerScript endless;
  endless.endlessChunk = std::string(64 * 1024, 'x');
  const double capMiB = static_cast<double>(kMaxExchangeReply) / kMiB;
  std::vector<const char*> endlessCases = {"endless"};
  if (!options.smoke) {
    endlessCases.insert(endlessCases.begin(), "endless-old");
  }
  for (const char* name : endlessCases) {
    double peak = 0;
    std::size_t bytes = 0;
    if (!MeasureChild(name, address, endless, &peak, &bytes)) {
      return 1;
    }
    const bool isNew = std::strcmp(name, "endless") == 0;
    std::printf("endless reply, %s: stopped at %zu bytes; peak %.1f MiB, %.2f x the cap (%.0f MiB)",
                isNew ? "exchange" : "replaced growth", bytes, peak, peak / capMiB, capMiB);
    if (isNew && !options.smoke) {
      const double limit = capMiB + static_cast<double>(kExchangeChunk) / kMiB + kEndlessMarginMiB;
      std::printf("; target <= %.1f MiB %s", limit, vantrel::bench::Verdict(peak, limit));
      met = met && peak <= limit;
    }
    std::printf("\n");
  }

  // Dense GETPARAM reply.
  const std::string dense = DenseReply(options.smoke ? 1024 * 1024 : kMaxParamReply);
  const double denseMiB = static_cast<double>(dense.size()) / kMiB;
  for (const char* name : {"dense-old", "dense", "dense-trace"}) {
    double peak = 0;
    std::size_t bytes = 0;
    if (!MeasureChild(name, address, vantrel::testing::Chunks({dense}, false, 0), &peak, &bytes)) {
      return 1;
    }
    const double ratio = peak / denseMiB;
    const char* what = std::strcmp(name, "dense-old") == 0 ? "two strings per pair"
                       : std::strcmp(name, "dense") == 0   ? "list, trace dropped"
                                                           : "list, trace kept as the window does";
    std::printf("dense reply (%zu pairs, %.1f MiB), %s: peak %.1f MiB, %.2f x the reply",
                (dense.size() - 7) / 4, denseMiB, what, peak, ratio);
    if (std::strcmp(name, "dense-old") != 0 && !options.smoke) {
      std::printf(" (target <= %.1f) %s", kDenseTarget,
                  vantrel::bench::Verdict(ratio, kDenseTarget));
      met = met && ratio <= kDenseTarget;
    }
    std::printf("\n");
  }

  // Time: the split alone, on the dense body and on a usual one.
  if (!CompareSplit("dense", dense.substr(0, dense.size() - 7), 1, rounds, options.smoke, &met) ||
      !CompareSplit("usual", UsualBody(), options.smoke ? 100 : 20000, rounds, options.smoke,
                    &met)) {
    return 1;
  }

  // Time: the whole connect on the dense reply, over loopback.
  {
    vantrel::testing::ScriptedPeer peer(address, vantrel::testing::Chunks({dense}, false, 0));
    vantrel::model::ParamBlock block;
    int newOld = -1;
    const auto apply = vantrel::model::MakeParamApplier(block, newOld);
    vantrel::bench::RoundTimes connect;
    const bool ran = vantrel::bench::RunRounds(
        rounds,
        [&] {
          BenchContext context(address, false);
          const auto start = std::chrono::steady_clock::now();
          return OldConnect(context, apply) < 0 ? -1.0 : Since(start);
        },
        [&] {
          BenchContext context(address, false);
          const auto start = std::chrono::steady_clock::now();
          vantrel::link::ConnectWorker(context, apply, newOld);
          return context.lastWParam != 0 ? -1.0 : Since(start);
        },
        &connect);
    if (!ran) {
      std::fprintf(stderr, "a connect on the dense reply failed\n");
      return 1;
    }
    const double ratio = connect.MedianRatio();
    std::printf(
        "connect on the dense reply: replaced form %.1f ms, connect worker %.1f ms; "
        "ratio %.2f",
        vantrel::bench::Median(connect.bare) * 1000, vantrel::bench::Median(connect.tool) * 1000,
        ratio);
    if (options.smoke) {
      std::printf(" (smoke: not judged)\n");
    } else {
      std::printf(" (target <= %.2f) %s\n", kConnectTarget,
                  vantrel::bench::Verdict(ratio, kConnectTarget));
      met = met && ratio <= kConnectTarget;
    }
  }
  return met ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv) {
  // The child's own options: --child NAME --address A.
  if (argc == 5 && std::strcmp(argv[1], "--child") == 0 && std::strcmp(argv[3], "--address") == 0) {
    return RunChild(argv[2], argv[4]);
  }
  vantrel::bench::Options options;
  if (!vantrel::bench::ParseOptions(argc, argv, "127.0.0.203", &options)) {
    return 2;
  }
  return RunParent(options);
}
