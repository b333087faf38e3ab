#include "server.h"

#include <pthread.h>

#include <atomic>
#include <cstring>

#include "device_time.h"
#include "platform/error_text.h"
#include "session.h"

namespace vantrel::devsim {

using platform::kInvalidSocket;
using platform::SocketHandle;

namespace {

// A session needs little stack; a small one keeps hundreds of connections
// cheap in address space as well as in memory.
constexpr std::size_t kSessionStackBytes = std::size_t{512} * 1024;
// How long accepts rest after the system had no descriptor or thread to
// spare; a connection that ends ends the rest at once.
constexpr auto kAcceptPause = std::chrono::milliseconds(100);
// Trouble that has not come back for this long is over; when it comes back,
// it is reported again.
constexpr auto kEpisodeGap = std::chrono::seconds(10);

// Opens and binds one socket; kInvalidSocket with *error set on failure.
SocketHandle BindSocket(bool stream, const std::string& address, int port, std::string* error) {
  const std::string where =
      std::string(stream ? "TCP " : "UDP ") + address + ":" + std::to_string(port);
  std::uint32_t local = 0;
  platform::ParseDottedIPv4(address.c_str(), &local);
  const auto localPort = static_cast<std::uint16_t>(port);
  int reason = 0;
  const SocketHandle s =
      stream ? platform::OpenTcpListener(local, localPort, platform::kMaxListenBacklog, &reason)
             : platform::OpenUdpSocket(local, localPort, &reason);
  if (s == kInvalidSocket) {
    *error = "cannot bind " + where + ": " + platform::SocketErrorText(reason);
  }
  return s;
}

// Failures of accept that concern only the one connection that was being
// accepted (gone before it was taken, refused by a firewall rule); the next
// accept is unaffected.
bool OneConnectionFailed(int error) {
  return error == platform::kWsaEINTR || error == platform::kWsaEWOULDBLOCK ||
         error == platform::kWsaECONNABORTED || error == platform::kWsaECONNRESET ||
         error == platform::kWsaEACCES;
}

}  // namespace

struct Server::Connection {
  Server* server = nullptr;
  SocketHandle fd = kInvalidSocket;  // kInvalidSocket once the session thread has closed it
  std::atomic<bool> finished{false};
  pthread_t thread{};
};

Server::Server(const DevsimOptions& options, DeviceState& state, Console& console,
               RequestRecord& record, const StopSignal& stop)
    : options_(options), state_(state), console_(console), record_(record), stop_(stop) {}

Server::~Server() {
  EndAll();
  platform::CloseSocket(tcpFd_);
  platform::CloseSocket(udpFd_);
}

bool Server::Open(std::string* error) {
  int reason = 0;
  if (!sessionEnded_.Open(&reason)) {
    *error = std::string("cannot create the wake-up socket: ") + platform::SocketErrorText(reason);
    return false;
  }
  tcpFd_ = BindSocket(true, options_.address, options_.port, error);
  if (tcpFd_ == kInvalidSocket) {
    return false;
  }
  udpFd_ = BindSocket(false, options_.address, options_.udpPort, error);
  return udpFd_ != kInvalidSocket;
}

void Server::Run() {
  while (true) {
    JoinFinished();
    int timeoutMs = -1;
    const bool accepting = AcceptsNow(&timeoutMs);
    // A listening socket left out of the wait keeps further connections
    // waiting in its queue.
    const SocketHandle waited[4] = {stop_.handle(), sessionEnded_.handle(), udpFd_, tcpFd_};
    bool ready[4] = {false, false, false, false};
    const int r = platform::WaitReadable(waited, ready, accepting ? 4 : 3, timeoutMs);
    if (r < 0) {
      console_.Err(std::string("wait failed: ") +
                   platform::SocketErrorText(platform::LastSocketError()));
      break;
    }
    if (ready[0]) {
      break;
    }
    if (ready[1]) {
      sessionEnded_.Drain();
      acceptsPausedUntil_.reset();  // a connection ended: its descriptor and thread are free
    }
    // A clock set that arrived first is in place before a request that
    // came after it is answered.
    if (ready[2]) {
      ReceiveDatagram();
    }
    if (accepting && ready[3]) {
      Accept();
    }
  }
  EndAll();
}

// Whether the loop takes a connection now. While accepts rest, the time
// left of the rest goes to *waitTimeoutMs; a waiting connection gets its
// thread first.
bool Server::AcceptsNow(int* waitTimeoutMs) {
  if (acceptsPausedUntil_.has_value()) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(*acceptsPausedUntil_ - Clock::now());
    if (left.count() > 0) {
      *waitTimeoutMs = static_cast<int>(left.count());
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
  if (waitingFd_ != kInvalidSocket) {
    StartWaitingConnection();
    if (waitingFd_ != kInvalidSocket) {
      *waitTimeoutMs = static_cast<int>(kAcceptPause.count());
      return false;
    }
  }
  return true;
}

void Server::Accept() {
  int reason = 0;
  const SocketHandle fd = platform::AcceptConnection(tcpFd_, &reason);
  if (fd == kInvalidSocket) {
    if (OneConnectionFailed(reason)) {
      return;
    }
    // Out of descriptors (or another lasting failure): the connection stays
    // in the queue, and accepts rest instead of failing again at once.
    if (acceptFailing_.Begins(Clock::now())) {
      console_.Err(std::string("cannot accept a connection: ") + platform::SocketErrorText(reason) +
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
      console_.Err(std::string("cannot start a thread for a connection: ") +
                   vantrel::platform::ErrorText(error) +
                   "; it waits until a thread can be started");
    }
    PauseAccepts();
    return;
  }
  waitingFd_ = kInvalidSocket;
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
  SocketHandle fd = kInvalidSocket;
  {
    std::lock_guard<std::mutex> lock(server.connectionsMutex_);
    fd = c->fd;
  }
  RunSession(fd, server.options_, server.state_, server.console_, server.record_, server.stop_);
  {
    std::lock_guard<std::mutex> lock(server.connectionsMutex_);
    c->fd = kInvalidSocket;
  }
  platform::CloseSocket(fd);
  c->finished = true;
  server.sessionEnded_.Wake();
  return nullptr;
}

void Server::ReceiveDatagram() {
  char buffer[512];
  long n = platform::Receive(udpFd_, buffer, sizeof buffer);
  if (n < 0 && platform::LastSocketError() == platform::kWsaEMSGSIZE) {
    n = sizeof buffer;  // Winsock reports a cut datagram as an error; it is malformed all the same
  }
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
      if (connection->fd != kInvalidSocket) {
        platform::ShutdownSocket(connection->fd);
      }
    }
    all.swap(connections_);
  }
  for (auto& connection : all) {
    pthread_join(connection->thread, nullptr);
  }
  platform::CloseSocket(waitingFd_);
  waitingFd_ = kInvalidSocket;
}

}  // namespace vantrel::devsim
