// Reply assembly against a bare receive loop: a 32 MiB reply from a local
// peer, read in 1023-byte receive calls. Prints the ratio of the exchange's
// time to the bare loop's over the same bytes in the same run (target <= 1.3).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "link/exchange.h"
#include "link/link_context.h"

namespace {

constexpr const char* kAddress = "127.0.0.201";
constexpr std::size_t kReplySize = 32u * 1024u * 1024u;

class QuietContext : public vantrel::link::LinkContext {
 public:
  void PostMessage(unsigned, std::intptr_t, std::intptr_t) override {}
  void PostMessageWithText(unsigned, std::intptr_t, std::intptr_t, std::string) override {}
  void AppendTrace(std::string_view) override {}
  void ClearTrace() override {}
  std::string DeviceAddress() const override { return kAddress; }
  vantrel::link::CurrentSocket& SocketRecord() override { return record_; }

 private:
  vantrel::link::CurrentSocket record_;
};

std::string MakeReply() {
  std::string reply;
  reply.reserve(kReplySize + 16);
  for (unsigned i = 0; reply.size() < kReplySize; ++i) {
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

double BareLoopSeconds() {
  auto start = std::chrono::steady_clock::now();
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(9998);
  inet_pton(AF_INET, kAddress, &sa.sin_addr);
  ::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
  const char request[] = "LOGGET\r\n0,1\r\nEND\r\n\r\n";
  (void)!::send(fd, request, sizeof request - 1, 0);
  std::string received;
  char buffer[1024];
  for (;;) {
    ssize_t n = ::recv(fd, buffer, 1023, 0);
    if (n <= 0) {
      break;
    }
    received.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  if (received.size() < kReplySize) {
    std::fprintf(stderr, "bare loop received only %zu bytes\n", received.size());
  }
  return elapsed.count();
}

double ExchangeSeconds(QuietContext& context) {
  auto start = std::chrono::steady_clock::now();
  std::string reply;
  std::int32_t result =
      vantrel::link::ExchangeCommand(context, 0, "LOGGET\r\n0,1\r\nEND\r\n\r\n", &reply,
                                     vantrel::link::ReplyTimeLimit::kEachReceive);
  std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  if (result != 0 || reply.size() < kReplySize) {
    std::fprintf(stderr, "exchange failed (%d, %zu bytes)\n", result, reply.size());
  }
  return elapsed.count();
}

}  // namespace

int main() {
  const std::string reply = MakeReply();
  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(9998);
  inet_pton(AF_INET, kAddress, &sa.sin_addr);
  if (::bind(listener, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
      ::listen(listener, 8) != 0) {
    std::perror("bind 127.0.0.201:9998");
    return 1;
  }
  std::atomic<bool> stop{false};
  std::thread server(Serve, listener, std::cref(reply), std::ref(stop));

  QuietContext context;
  double bestBare = 1e9;
  double bestExchange = 1e9;
  for (int round = 0; round < 7; ++round) {
    bestBare = std::min(bestBare, BareLoopSeconds());
    bestExchange = std::min(bestExchange, ExchangeSeconds(context));
  }
  stop = true;
  ::shutdown(listener, SHUT_RDWR);
  ::close(listener);
  server.join();

  double ratio = bestExchange / bestBare;
  std::printf("reply of %zu bytes in 1023-byte receives\n", reply.size());
  std::printf("bare receive loop: %.1f ms\n", bestBare * 1000);
  std::printf("ExchangeCommand:   %.1f ms\n", bestExchange * 1000);
  std::printf("ratio: %.2f (target <= 1.30) %s\n", ratio, ratio <= 1.3 ? "met" : "NOT MET");
  return ratio <= 1.3 ? 0 : 1;
}
