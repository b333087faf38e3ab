#include "scripted_peer.h"

#include <chrono>
#include <cstring>

#include "platform/socket.h"

namespace vantrel::testing {

namespace {

using platform::kInvalidSocket;
using platform::SocketHandle;

std::uint32_t Address(const std::string& address) {
  std::uint32_t parsed = 0;
  platform::ParseClassicIPv4(address.c_str(), &parsed);
  return parsed;
}

SocketHandle Listen(const std::string& address, std::uint16_t port, int backlog) {
  int error = 0;
  return platform::OpenTcpListener(Address(address), port, backlog, &error);
}

// Whether the request is complete, looking only where the bytes from `from` on
// can complete a mark: a rescan of a multi-megabyte request after every read
// would outlast the client's receive time-out.
bool RequestComplete(const std::string& received, std::size_t from) {
  std::size_t start = from < 10 ? 0 : from - 10;
  return received.find("GETPARAM\r\n", start) != std::string::npos ||
         received.find("END\r\n", start) != std::string::npos;
}

}  // namespace

ScriptedPeer::ScriptedPeer(const std::string& address, PeerScript script, std::uint16_t port)
    : script_(std::move(script)) {
  listenFd_ = Listen(address, port, 16);
  int error = 0;
  if (listenFd_ == kInvalidSocket || !wake_.Open(&error)) {
    return;
  }
  acceptor_ = std::thread([this] { Serve(); });
}

ScriptedPeer::~ScriptedPeer() {
  stopping_ = true;
  wake_.Wake();
  if (acceptor_.joinable()) {
    acceptor_.join();
  }
  for (std::thread& t : handlers_) {
    t.join();
  }
  platform::CloseSocket(listenFd_);
}

std::vector<std::string> ScriptedPeer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

void ScriptedPeer::Serve() {
  while (!stopping_) {
    const SocketHandle waited[2] = {listenFd_, wake_.handle()};
    bool ready[2] = {false, false};
    if (platform::WaitReadable(waited, ready, 2, -1) <= 0) {
      continue;
    }
    if (ready[1]) {
      return;
    }
    int error = 0;
    SocketHandle fd = platform::AcceptConnection(listenFd_, &error);
    if (fd == kInvalidSocket) {
      continue;
    }
    ++connections_;
    handlers_.emplace_back([this, fd] { Answer(fd); });
  }
}

// Waits for the stop signal or for the client's close, whichever comes first.
static bool WaitReadable(SocketHandle fd, SocketHandle wake, int timeoutMs) {
  const SocketHandle waited[2] = {fd, wake};
  bool ready[2] = {false, false};
  int n = platform::WaitReadable(waited, ready, 2, timeoutMs);
  return n > 0 && !ready[1] && ready[0];
}

void ScriptedPeer::Answer(SocketHandle fd) {
  platform::SetNoDelay(fd);
  std::string received;
  if (!script_.answerAtOnce) {
    char buffer[4096];
    std::size_t checked = 0;
    while (!RequestComplete(received, checked) && WaitReadable(fd, wake_.handle(), 3000)) {
      checked = received.size();
      long n = platform::Receive(fd, buffer, sizeof buffer);
      if (n <= 0) {
        break;
      }
      received.append(buffer, static_cast<std::size_t>(n));
    }
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(received);
  }
  for (std::size_t i = 0; i < script_.chunks.size() && !stopping_; ++i) {
    if (i > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(script_.pauseMs));
    }
    const std::string& chunk = script_.chunks[i];
    std::size_t sent = 0;
    while (sent < chunk.size()) {
      long n = platform::Send(fd, chunk.data() + sent, chunk.size() - sent);
      if (n <= 0) {
        break;
      }
      sent += static_cast<std::size_t>(n);
    }
  }
  while (!script_.endlessChunk.empty() && !stopping_) {
    if (platform::Send(fd, script_.endlessChunk.data(), script_.endlessChunk.size()) <= 0) {
      break;
    }
  }
  if (script_.holdOpen) {
    // Silent until the client closes or the peer stops; drain what arrives.
    char buffer[256];
    while (WaitReadable(fd, wake_.handle(), -1)) {
      if (platform::Receive(fd, buffer, sizeof buffer) <= 0) {
        break;
      }
    }
  }
  platform::CloseSocket(fd);
}

SilentListener::SilentListener(const std::string& address, std::uint16_t port) {
  listenFd_ = Listen(address, port, 0);
  if (listenFd_ == kInvalidSocket) {
    return;
  }
  // Fill the accept queue; once it is full, further connects get no SYN-ACK.
  for (int i = 0; i < 4; ++i) {
    int error = 0;
    SocketHandle fd = platform::CreateTcpSocket(&error);
    if (fd == kInvalidSocket) {
      continue;
    }
    platform::SetBlocking(fd, false);
    platform::StartConnect(fd, Address(address), port);
    fillers_.push_back(fd);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ready_ = true;
}

SilentListener::~SilentListener() {
  for (SocketHandle fd : fillers_) {
    platform::CloseSocket(fd);
  }
  platform::CloseSocket(listenFd_);
}

}  // namespace vantrel::testing
