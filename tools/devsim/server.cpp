#include "server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

#include "device_time.h"
#include "session.h"

namespace vantrel::devsim {

struct Server::Connection {
  int fd = -1;  // -1 once the session thread has closed it
  std::atomic<bool> finished{false};
  std::thread thread;
};

namespace {

// Opens and binds one socket; -1 with *error set on failure.
int BindSocket(int type, const std::string& address, int port, std::string* error) {
  const char* what = type == SOCK_STREAM ? "TCP" : "UDP";
  const std::string where = std::string(what) + " " + address + ":" + std::to_string(port);
  const int fd = socket(AF_INET, type | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    *error = "cannot create the " + std::string(what) + " socket: " + std::strerror(errno);
    return -1;
  }
  if (type == SOCK_STREAM) {
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  }
  sockaddr_in local = {};
  local.sin_family = AF_INET;
  local.sin_port = htons(static_cast<std::uint16_t>(port));
  inet_pton(AF_INET, address.c_str(), &local.sin_addr);
  if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
      (type == SOCK_STREAM && listen(fd, SOMAXCONN) != 0)) {
    *error = "cannot bind " + where + ": " + std::strerror(errno);
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

Server::Server(const DevsimOptions& options, DeviceState& state, Console& console,
               RequestRecord& record, const StopSignal& stop)
    : options_(options), state_(state), console_(console), record_(record), stop_(stop) {}

Server::~Server() {
  EndAll();
  if (tcpFd_ >= 0) {
    close(tcpFd_);
  }
  if (udpFd_ >= 0) {
    close(udpFd_);
  }
}

bool Server::Open(std::string* error) {
  tcpFd_ = BindSocket(SOCK_STREAM, options_.address, kCommandPort, error);
  if (tcpFd_ < 0) {
    return false;
  }
  udpFd_ = BindSocket(SOCK_DGRAM, options_.address, kClockSetPort, error);
  return udpFd_ >= 0;
}

void Server::Run() {
  while (true) {
    pollfd fds[3] = {{stop_.fd(), POLLIN, 0}, {tcpFd_, POLLIN, 0}, {udpFd_, POLLIN, 0}};
    const int r = poll(fds, 3, -1);
    if (r < 0 && errno != EINTR) {
      console_.Err(std::string("poll failed: ") + std::strerror(errno));
      break;
    }
    if (fds[0].revents != 0) {
      break;
    }
    // A clock set that arrived first is in place before a request that
    // came after it is answered.
    if (fds[2].revents != 0) {
      ReceiveDatagram();
    }
    if (fds[1].revents != 0) {
      Accept();
    }
    JoinFinished();
  }
  EndAll();
}

void Server::Accept() {
  const int fd = accept4(tcpFd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) {
    if (errno != EINTR && errno != EAGAIN && errno != ECONNABORTED) {
      console_.Err(std::string("accept failed: ") + std::strerror(errno));
    }
    return;
  }
  auto connection = std::make_unique<Connection>();
  Connection* c = connection.get();
  c->fd = fd;
  {
    std::lock_guard<std::mutex> lock(connectionsMutex_);
    connections_.push_back(std::move(connection));
  }
  c->thread = std::thread([this, c, fd] {
    RunSession(fd, options_, state_, console_, record_, stop_);
    {
      std::lock_guard<std::mutex> lock(connectionsMutex_);
      c->fd = -1;
    }
    close(fd);
    c->finished = true;
  });
}

void Server::ReceiveDatagram() {
  char buffer[512];
  const ssize_t n = recv(udpFd_, buffer, sizeof buffer, 0);
  if (n < 0) {
    return;
  }
  const std::string payload(buffer, static_cast<std::size_t>(n));
  record_.RecordUdp(payload);
  DeviceTime now = 0;
  std::string reason;
  if (!ParseClockSetPayload(payload, &now, &reason)) {
    console_.Err("clock-set datagram ignored: " + reason + " (\"" + Printable(payload) + "\")");
    return;
  }
  state_.SetClock(now);
  console_.Out("clock set to " + FormatCivil(CivilFromDeviceTime(now)) + " (" +
               std::to_string(now) + ")");
}

void Server::JoinFinished() {
  std::list<std::unique_ptr<Connection>> finished;
  {
    std::lock_guard<std::mutex> lock(connectionsMutex_);
    for (auto it = connections_.begin(); it != connections_.end();) {
      if ((*it)->finished) {
        finished.push_back(std::move(*it));
        it = connections_.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto& connection : finished) {
    connection->thread.join();
  }
}

// Shuts every open connection down, which wakes a session blocked in a
// send to a peer that reads nothing, then waits for all session threads.
void Server::EndAll() {
  std::list<std::unique_ptr<Connection>> all;
  {
    std::lock_guard<std::mutex> lock(connectionsMutex_);
    for (auto& connection : connections_) {
      if (connection->fd >= 0) {
        shutdown(connection->fd, SHUT_RDWR);
      }
    }
    all.swap(connections_);
  }
  for (auto& connection : all) {
    if (connection->thread.joinable()) {
      connection->thread.join();
    }
  }
}

}  // namespace vantrel::devsim
