// Reply assembly against bare receive loops: a 32 MiB reply from a local
// peer, read by ExchangeCommand (256 KiB receive calls, taken in 1023-byte
// segments) and by two plain loops that append what they receive to a reply
// reserved once for the whole size: one in 1023-byte receives, the designed
// loop (target: the tool at most 1.1 times its time, median of the
// per-round ratios; at most 1.2 in the first round, the tool's coldest) and
// one in 256 KiB receives, the most a loop can gain (target: at most 1.2,
// median and first round). Every side runs in every round, each going
// first in turn.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "bench_support.h"
#include "link/device_address.h"
#include "link/exchange.h"
#include "link/link_context.h"
#include "link/reply_assembler.h"

namespace {

constexpr double kTargetRatio = 1.1;
constexpr double kTargetFirstRatio = 1.2;
constexpr double kTargetLargeRatio = 1.2;  // against the 256 KiB loop
constexpr std::size_t kLargeReceive = 256 * 1024;
constexpr const char* kRequest = "LOGGET\r\n0,1\r\nEND\r\n\r\n";

class QuietContext : public vantrel::link::LinkContext {
 public:
  explicit QuietContext(std::string address) : address_(std::move(address)) {}
  void PostResult(vantrel::link::LinkResult) override {}
  void AppendTrace(std::string_view) override {}
  void ClearTrace() override {}
  std::string DeviceAddress() const override { return address_; }
  vantrel::link::CurrentSocket& SocketRecord() override { return record_; }

 private:
  std::string address_;
  vantrel::link::CurrentSocket record_;
};

// Record lines up to `size` bytes, then the END line.
std::string MakeReply(std::size_t size) {
  std::string reply;
  reply.reserve(size + 64);
  for (unsigned i = 0; reply.size() < size; ++i) {
    reply += std::to_string(700000000u + i) + ",DI1 ON event text\r\n";
  }
  reply += "END\r\n";
  return reply;
}

// Serves the reply to every connection: reads the request, sends, closes.
void Serve(int listener, const std::string& reply, std::atomic<bool>& stop) {
  while (!stop) {
    int fd = ::accept(listener, nullptr, nullptr);
    if (fd < 0) {
      continue;
    }
    char request[256];
    (void)!::recv(fd, request, sizeof request, 0);
    std::size_t sent = 0;
    while (sent < reply.size()) {
      ssize_t n = ::send(fd, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) {
        break;
      }
      sent += static_cast<std::size_t>(n);
    }
    ::close(fd);
  }
}

sockaddr_in PeerAddress(const std::string& address) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(vantrel::link::DEVICE_PORT);
  inet_pton(AF_INET, address.c_str(), &sa.sin_addr);
  return sa;
}

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Connect, request, then receives of `piece` bytes appended to a reply
// reserved once for the whole size, until the peer closes. Seconds, or -1
// when the whole reply did not arrive.
double BareLoopSeconds(const std::string& address, std::size_t replySize, std::size_t piece) {
  static char buffer[kLargeReceive];
  auto start = std::chrono::steady_clock::now();
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in sa = PeerAddress(address);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
    ::close(fd);
    return -1;
  }
  (void)!::send(fd, kRequest, std::strlen(kRequest), MSG_NOSIGNAL);
  std::string received;
  vantrel::link::ReserveReply(received, replySize);
  for (;;) {
    ssize_t n = ::recv(fd, buffer, piece, 0);
    if (n <= 0) {
      break;
    }
    received.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  double seconds = Since(start);
  if (received.size() != replySize) {
    std::fprintf(stderr, "bare loop received %zu of %zu bytes\n", received.size(), replySize);
    return -1;
  }
  return seconds;
}

// The same reply by ExchangeCommand. Seconds, or -1 when it failed or the
// reply is not the reply sent without its terminator ("\r\nEND" removed).
double ExchangeSeconds(QuietContext& context, std::size_t replySize) {
  auto start = std::chrono::steady_clock::now();
  std::string reply;
  std::int32_t result =
      vantrel::link::ExchangeCommand(context, vantrel::link::ExchangeCompletion::kNone, kRequest,
                                     &reply, vantrel::link::ReplyTimeLimit::kEachReceive);
  double seconds = Since(start);
  if (result != 0 || reply.size() != replySize - 5) {
    std::fprintf(stderr, "exchange failed (%d, %zu bytes)\n", result, reply.size());
    return -1;
  }
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  vantrel::bench::Options options;
  if (!vantrel::bench::ParseOptions(argc, argv, "127.0.0.201", &options)) {
    return 2;
  }
  vantrel::bench::WarnIfUnoptimised();
  const std::size_t bodySize = options.smoke ? 256u * 1024u : 32u * 1024u * 1024u;
  const int rounds = options.rounds > 0 ? options.rounds : options.smoke ? 2 : 11;
  const std::string reply = MakeReply(bodySize);

  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in sa = PeerAddress(options.address);
  if (::bind(listener, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
      ::listen(listener, 8) != 0) {
    std::fprintf(stderr, "cannot listen on %s:%u: %s\n", options.address.c_str(),
                 vantrel::link::DEVICE_PORT, std::strerror(errno));
    return 1;
  }
  std::atomic<bool> stop{false};
  std::thread server(Serve, listener, std::cref(reply), std::ref(stop));

  QuietContext context(options.address);
  // The round that runs first otherwise also pays for the machine's first
  // large transfer (the kernel's socket buffers, the server thread's first
  // send), which the sides after it find warm. One untimed transfer by a loop
  // that is none of the sides (64 KiB receives, its own buffer) warms those,
  // so the first round shows the sides' own first runs.
  if (BareLoopSeconds(options.address, reply.size(), 64 * 1024) <= 0) {
    return 1;
  }
  enum Side : std::size_t { kTool, kBareSame, kBareLarge };
  vantrel::bench::SideTimes times;
  bool ran = vantrel::bench::RunSides(
      rounds,
      {[&] { return ExchangeSeconds(context, reply.size()); },
       [&] {
         return BareLoopSeconds(options.address, reply.size(), vantrel::link::kExchangeChunk);
       },
       [&] { return BareLoopSeconds(options.address, reply.size(), kLargeReceive); }},
      &times);
  stop = true;
  ::shutdown(listener, SHUT_RDWR);
  ::close(listener);
  server.join();
  if (!ran) {
    return 1;
  }

  const double ratio = times.MedianRatio(kTool, kBareSame);
  const double first = times.FirstRatio(kTool, kBareSame);
  const double large = times.MedianRatio(kTool, kBareLarge);
  const double largeFirst = times.FirstRatio(kTool, kBareLarge);
  std::printf("reply of %zu bytes from %s; %d rounds, each side going first in turn\n",
              reply.size(), options.address.c_str(), rounds);
  std::printf("ExchangeCommand (256 KiB receives, 1023-byte segments): median %.1f ms\n",
              times.MedianSeconds(kTool) * 1000);
  std::printf("bare loop, reserved once, 1023-byte receives:           median %.1f ms\n",
              times.MedianSeconds(kBareSame) * 1000);
  std::printf("bare loop, reserved once, 256 KiB receives:             median %.1f ms\n",
              times.MedianSeconds(kBareLarge) * 1000);
  if (options.smoke) {
    std::printf("smoke run: every side received the whole reply; ratios %.2f and %.2f not judged\n",
                ratio, large);
    return 0;
  }
  std::printf("against the 1023-byte loop: median %.2f (target <= %.2f) %s\n", ratio, kTargetRatio,
              vantrel::bench::Verdict(ratio, kTargetRatio));
  std::printf("against the 1023-byte loop: first round %.2f (target <= %.2f) %s\n", first,
              kTargetFirstRatio, vantrel::bench::Verdict(first, kTargetFirstRatio));
  std::printf("against the 256 KiB loop (the limit): median %.2f (target <= %.2f) %s\n", large,
              kTargetLargeRatio, vantrel::bench::Verdict(large, kTargetLargeRatio));
  std::printf("against the 256 KiB loop (the limit): first round %.2f (target <= %.2f) %s\n",
              largeFirst, kTargetLargeRatio,
              vantrel::bench::Verdict(largeFirst, kTargetLargeRatio));
  const bool met = ratio <= kTargetRatio && first <= kTargetFirstRatio &&
                   large <= kTargetLargeRatio && largeFirst <= kTargetLargeRatio;
  return met ? 0 : 3;
}
