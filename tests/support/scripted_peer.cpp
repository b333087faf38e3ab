/*
 * Plays the device's end of TCP connections. One thread accepts, and each connection gets a thread
 * of its own that reads a request, records it, sends the scripted chunks and then closes, repeats
 * a text or stays silent. A pipe and a stop flag end these threads: the pipe wakes those waiting
 * in poll, the flag ends the sending loops. A second listener never accepts at all and fills its
 * own queue, so that further connects hang.
 */
#include "scripted_peer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace vantrel::testing {

namespace {

sockaddr_in Address(const std::string& address, std::uint16_t port) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  inet_pton(AF_INET, address.c_str(), &sa.sin_addr);
  return sa;
}

int Listen(const std::string& address, std::uint16_t port, int backlog) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in sa = Address(address, port);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(fd, backlog) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Whether the request is complete, looking only where the bytes from `from` on
// can complete a mark: a rescan of a multi-megabyte request after every read
// would outlast the client's receive time-out.
bool RequestComplete(const std::string& received, std::size_t from) {
  // The longest mark has 10 bytes, so one split between two reads starts at most 9 bytes before
  // `from`. With from = 4096 the search starts at 4086.
  std::size_t start = from < 10 ? 0 : from - 10;
  return received.find("GETPARAM\r\n", start) != std::string::npos ||
         received.find("END\r\n", start) != std::string::npos;
}

}  // namespace

ScriptedPeer::ScriptedPeer(const std::string& address, PeerScript script, std::uint16_t port)
    : script_(std::move(script)) {
  listenFd_ = Listen(address, port, 16);
  if (listenFd_ < 0 || ::pipe2(wakeFds_, O_CLOEXEC) != 0) {
    return;
  }
  acceptor_ = std::thread([this] { Serve(); });
}

ScriptedPeer::~ScriptedPeer() {
  stopping_ = true;
  // One byte wakes every thread: nobody reads it, so the pipe stays readable for the acceptor and
  // for each handler's poll.
  if (wakeFds_[1] >= 0) {
    (void)!::write(wakeFds_[1], "x", 1);
  }
  // The acceptor goes first, as it alone adds to handlers_; once it has ended, the vector can be
  // walked without a lock.
  if (acceptor_.joinable()) {
    acceptor_.join();
  }
  for (std::thread& t : handlers_) {
    t.join();
  }
  if (listenFd_ >= 0) {
    ::close(listenFd_);
  }
  for (int fd : wakeFds_) {
    if (fd >= 0) {
      ::close(fd);
    }
  }
}

std::vector<std::string> ScriptedPeer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

void ScriptedPeer::Serve() {
  while (!stopping_) {
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      continue;
    }
    if (fds[1].revents != 0) {
      return;
    }
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      continue;
    }
    ++connections_;
    handlers_.emplace_back([this, fd] { Answer(fd); });
  }
}

// Waits for the stop signal or for the client's close, whichever comes first.
static bool WaitReadable(int fd, int wakeFd, int timeoutMs) {
  pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
  int n = ::poll(fds, 2, timeoutMs);
  // A hang-up or error on the connection also counts as readable, so that the caller's recv
  // reports it. A stop signal wins over waiting data.
  return n > 0 && fds[1].revents == 0 && fds[0].revents != 0;
}

void ScriptedPeer::Answer(int fd) {
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  std::string received;
  if (!script_.answerAtOnce) {
    char buffer[4096];
    std::size_t checked = 0;
    // The 3000 ms start anew with each read. After a time-out or a close, what has arrived is
    // still recorded and answered.
    while (!RequestComplete(received, checked) && WaitReadable(fd, wakeFds_[0], 3000)) {
      checked = received.size();
      ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) {
        break;
      }
      received.append(buffer, static_cast<std::size_t>(n));
    }
  }
  {
    // Recorded before the first reply byte goes out, so a client that has its reply finds its
    // request in Requests().
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(received);
  }
  for (std::size_t i = 0; i < script_.chunks.size() && !stopping_; ++i) {
    // Pauses only between chunks: three chunks at 30 ms take about 60 ms.
    if (i > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(script_.pauseMs));
    }
    const std::string& chunk = script_.chunks[i];
    std::size_t sent = 0;
    while (sent < chunk.size()) {
      ssize_t n = ::send(fd, chunk.data() + sent, chunk.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) {
        break;
      }
      sent += static_cast<std::size_t>(n);
    }
  }
  while (!script_.endlessChunk.empty() && !stopping_) {
    if (::send(fd, script_.endlessChunk.data(), script_.endlessChunk.size(), MSG_NOSIGNAL) <= 0) {
      break;
    }
  }
  if (script_.holdOpen) {
    // Silent until the client closes or the peer stops; drain what arrives.
    char buffer[256];
    while (WaitReadable(fd, wakeFds_[0], -1)) {
      if (::recv(fd, buffer, sizeof buffer, 0) <= 0) {
        break;
      }
    }
  }
  ::close(fd);
}

SilentListener::SilentListener(const std::string& address, std::uint16_t port) {
  listenFd_ = Listen(address, port, 0);
  if (listenFd_ < 0) {
    return;
  }
  // Fill the accept queue; once it is full, further connects get no SYN-ACK.
  sockaddr_in sa = Address(address, port);
  for (int i = 0; i < 4; ++i) {
    // Non-blocking, as a connect that finds the queue full would otherwise hold up the
    // constructor.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    ::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    fillers_.push_back(fd);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ready_ = true;
}

SilentListener::~SilentListener() {
  for (int fd : fillers_) {
    ::close(fd);
  }
  if (listenFd_ >= 0) {
    ::close(listenFd_);
  }
}

}  // namespace vantrel::testing
