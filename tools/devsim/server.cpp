#include "server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "device_time.h"
#include "session.h"

namespace vantrel::devsim {

namespace {

// A session needs little stack; a small one keeps hundreds of connections
// cheap in address space as well as in memory.
constexpr std::size_t kSessionStackBytes = 512 * 1024;
// How long accepts rest after the system had no descriptor or thread to
// spare; a connection that ends ends the rest at once.
constexpr auto kAcceptPause = std::chrono::milliseconds(100);
// Trouble that has not come back for this long is over; when it comes back,
// it is reported again.
constexpr auto kEpisodeGap = std::chrono::seconds(10);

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

// Failures of accept that concern only the one connection that was being
// accepted; the next accept is unaffected.
bool OneConnectionFailed(int error) {
  return error == EINTR || error == EAGAIN || error == EWOULDBLOCK || error == ECONNABORTED ||
         error == EPROTO || error == EPERM;
}

}  // namespace

struct Server::Connection {
  Server* server = nullptr;
  int fd = -1;  // -1 once the session thread has closed it
  std::atomic<bool> finished{false};
  pthread_t thread{};
};

Server::Server(const DevsimOptions& options, DeviceState& state, Console& console,
               RequestRecord& record, const StopSignal& stop)
    : options_(options), state_(state), console_(console), record_(record), stop_(stop) {}

Server::~Server() {
  EndAll();
  for (int fd : {tcpFd_, udpFd_, wakeFds_[0], wakeFds_[1]}) {
    if (fd >= 0) {
      close(fd);
    }
  }
}

bool Server::Open(std::string* error) {
  if (pipe2(wakeFds_, O_CLOEXEC | O_NONBLOCK) != 0) {
    *error = std::string("cannot create a pipe: ") + std::strerror(errno);
    return false;
  }
  tcpFd_ = BindSocket(SOCK_STREAM, options_.address, kCommandPort, error);
  if (tcpFd_ < 0) {
    return false;
  }
  udpFd_ = BindSocket(SOCK_DGRAM, options_.address, kClockSetPort, error);
  return udpFd_ >= 0;
}

void Server::Run() {
  while (true) {
    JoinFinished();
    int timeoutMs = -1;
    const bool accepting = AcceptsNow(&timeoutMs);
    // A listening socket left out of the poll keeps further connections
    // waiting in its queue.
    pollfd fds[4] = {{stop_.fd(), POLLIN, 0},
                     {wakeFds_[0], POLLIN, 0},
                     {udpFd_, POLLIN, 0},
                     {accepting ? tcpFd_ : -1, POLLIN, 0}};
    const int r = poll(fds, 4, timeoutMs);
    if (r < 0 && errno != EINTR) {
      console_.Err(std::string("poll failed: ") + std::strerror(errno));
      break;
    }
    if (r < 0) {
      continue;
    }
    if (fds[0].revents != 0) {
      break;
    }
    if (fds[1].revents != 0) {
      DrainWake();
      acceptsPausedUntil_.reset();  // a connection ended: its descriptor and thread are free
    }
    // A clock set that arrived first is in place before a request that
    // came after it is answered.
    if (fds[2].revents != 0) {
      ReceiveDatagram();
    }
    if (fds[3].revents != 0) {
      Accept();
    }
  }
  EndAll();
}

// Whether the loop takes a connection now. While accepts rest, the time
// left of the rest goes to *pollTimeoutMs; a waiting connection gets its
// thread first.
bool Server::AcceptsNow(int* pollTimeoutMs) {
  if (acceptsPausedUntil_.has_value()) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(*acceptsPausedUntil_ - Clock::now());
    if (left.count() > 0) {
      *pollTimeoutMs = static_cast<int>(left.count());
      return false;
    }
    acceptsPausedUntil_.reset();
  }
  std::size_t open = 0;
  {
    std::lock_guard<std::mutex> lock(connectionsMutex_);
    open = connections_.size();
  }
  if (open >= static_cast<std::size_t>(options_.maxConnections)) {
    if (atLimit_.Begins(Clock::now())) {
      console_.Err("connection limit (" + std::to_string(options_.maxConnections) +
                   ") reached; further connections wait until one ends");
    }
    return false;
  }
  if (waitingFd_ >= 0) {
    StartWaitingConnection();
    if (waitingFd_ >= 0) {
      *pollTimeoutMs = static_cast<int>(kAcceptPause.count());
      return false;
    }
  }
  return true;
}

void Server::Accept() {
  const int fd = accept4(tcpFd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    if (OneConnectionFailed(error)) {
      return;
    }
    // Out of descriptors (or another lasting failure): the connection stays
    // in the queue, and accepts rest instead of failing again at once.
    if (acceptFailing_.Begins(Clock::now())) {
      console_.Err(std::string("cannot accept a connection: ") + std::strerror(error) +
                   "; further connections wait and accepts are tried again every " +
                   std::to_string(kAcceptPause.count()) + " ms");
    }
    PauseAccepts();
    return;
  }
  waitingFd_ = fd;
  StartWaitingConnection();
}

// Starts the waiting connection's thread. Without a thread to spare it
// keeps waiting, and accepts rest.
void Server::StartWaitingConnection() {
  auto connection = std::make_unique<Connection>();
  Connection* c = connection.get();
  c->server = this;
  c->fd = waitingFd_;
  std::lock_guard<std::mutex> lock(connectionsMutex_);
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kSessionStackBytes);
  const int error = pthread_create(&c->thread, &attributes, &Server::RunConnection, c);
  pthread_attr_destroy(&attributes);
  if (error != 0) {
    if (threadsFailing_.Begins(Clock::now())) {
      console_.Err(std::string("cannot start a thread for a connection: ") + std::strerror(error) +
                   "; it waits until a thread can be started");
    }
    PauseAccepts();
    return;
  }
  waitingFd_ = -1;
  connections_.push_back(std::move(connection));
}

bool Server::Episode::Begins(Clock::time_point now) {
  const bool begins = !last_.has_value() || now - *last_ > kEpisodeGap;
  last_ = now;
  return begins;
}

void Server::PauseAccepts() {
  acceptsPausedUntil_ = Clock::now() + kAcceptPause;
}

void* Server::RunConnection(void* connection) {
  Connection* c = static_cast<Connection*>(connection);
  Server& server = *c->server;
  // The thread starts under the lock held by StartWaitingConnection, so the
  // connection is in the list before anything below can look for it.
  int fd = -1;
  {
    std::lock_guard<std::mutex> lock(server.connectionsMutex_);
    fd = c->fd;
  }
  RunSession(fd, server.options_, server.state_, server.console_, server.record_, server.stop_);
  {
    std::lock_guard<std::mutex> lock(server.connectionsMutex_);
    c->fd = -1;
  }
  close(fd);
  c->finished = true;
  const char byte = 'f';
  // A full pipe already holds a wake-up.
  [[maybe_unused]] ssize_t n = write(server.wakeFds_[1], &byte, 1);
  return nullptr;
}

void Server::DrainWake() {
  char buffer[256];
  while (read(wakeFds_[0], buffer, sizeof buffer) > 0) {
  }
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
    pthread_join(connection->thread, nullptr);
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
    pthread_join(connection->thread, nullptr);
  }
  if (waitingFd_ >= 0) {
    close(waitingFd_);
    waitingFd_ = -1;
  }
}

}  // namespace vantrel::devsim
