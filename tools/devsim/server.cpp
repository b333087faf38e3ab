#include "server.h"

#include <atomic>
#include <thread>

#include "device_time.h"
#include "session.h"

namespace vantrel::devsim {

using platform::kInvalidSocket;
using platform::SocketHandle;

struct Server::Connection {
  SocketHandle fd = kInvalidSocket;  // kInvalidSocket once the session thread has closed it
  std::atomic<bool> finished{false};
  std::thread thread;
};

namespace {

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

}  // namespace

Server::Server(const DevsimOptions& options, DeviceState& state, Console& console,
               RequestRecord& record, const StopSignal& stop)
    : options_(options), state_(state), console_(console), record_(record), stop_(stop) {}

Server::~Server() {
  EndAll();
  platform::CloseSocket(tcpFd_);
  platform::CloseSocket(udpFd_);
}

bool Server::Open(std::string* error) {
  tcpFd_ = BindSocket(true, options_.address, kCommandPort, error);
  if (tcpFd_ == kInvalidSocket) {
    return false;
  }
  udpFd_ = BindSocket(false, options_.address, kClockSetPort, error);
  return udpFd_ != kInvalidSocket;
}

void Server::Run() {
  while (true) {
    const SocketHandle waited[3] = {stop_.handle(), tcpFd_, udpFd_};
    bool ready[3] = {false, false, false};
    if (platform::WaitReadable(waited, ready, 3, -1) < 0) {
      console_.Err(std::string("wait failed: ") +
                   platform::SocketErrorText(platform::LastSocketError()));
      break;
    }
    if (ready[0]) {
      break;
    }
    // A clock set that arrived first is in place before a request that
    // came after it is answered.
    if (ready[2]) {
      ReceiveDatagram();
    }
    if (ready[1]) {
      Accept();
    }
    JoinFinished();
  }
  EndAll();
}

void Server::Accept() {
  int reason = 0;
  const SocketHandle fd = platform::AcceptConnection(tcpFd_, &reason);
  if (fd == kInvalidSocket) {
    if (reason != platform::kWsaEINTR && reason != platform::kWsaEWOULDBLOCK &&
        reason != platform::kWsaECONNABORTED) {
      console_.Err(std::string("accept failed: ") + platform::SocketErrorText(reason));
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
      c->fd = kInvalidSocket;
    }
    platform::CloseSocket(fd);
    c->finished = true;
  });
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
      if (connection->fd != kInvalidSocket) {
        platform::ShutdownSocket(connection->fd);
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
