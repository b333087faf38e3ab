/*
 * Opens sockets to the simulated device, sends it bytes and gathers what comes back. Connect makes
 * the socket and ReadUntilClosed drains it; Exchange joins the two for a single request, while
 * DeviceConnection keeps the socket between calls so that a test decides when to send and when to
 * read. Failures are reported through error numbers, false or an unconnected object, for the test
 * to judge.
 */
#include "device_client.h"

#include "platform/socket.h"

namespace vantrel::testing {

namespace {

using platform::kInvalidSocket;
using platform::SocketHandle;

std::uint32_t Endpoint(const std::string& address) {
  std::uint32_t parsed = 0;
  platform::ParseDottedIPv4(address.c_str(), &parsed);
  return parsed;
}

// A blocking connection to address:port with the receive time-out set;
// kInvalidSocket with *error on failure.
SocketHandle Connect(const std::string& address, std::uint16_t port, int receiveTimeoutMs,
                     int* error) {
  SocketHandle s = platform::CreateTcpSocket(error);
  if (s == kInvalidSocket) {
    return s;
  }
  platform::SetReceiveTimeout(s, receiveTimeoutMs);
  int result = platform::StartConnect(s, Endpoint(address), port);
  if (result != 0) {
    *error = result;
    // The caller gets only kInvalidSocket and could not close this one itself.
    platform::CloseSocket(s);
    return kInvalidSocket;
  }
  return s;
}

ClientReply ReadUntilClosed(SocketHandle s, std::size_t maxBytes) {
  ClientReply reply;
  // One buffer per thread, so tests may read from several threads at once, and 64 KiB stay off the
  // stack.
  static thread_local char buffer[65536];
  // Checked before each receive, so a reply can pass maxBytes by up to 65535 bytes; 0 means no
  // limit.
  while (maxBytes == 0 || reply.data.size() < maxBytes) {
    const long n = platform::Receive(s, buffer, sizeof buffer);
    if (n < 0) {
      // What arrived before the failure stays in the reply.
      reply.receiveError = platform::LastSocketError();
      break;
    }
    // The peer closed in order: receiveError stays 0, which is how tests tell a close from a
    // time-out.
    if (n == 0) {
      break;
    }
    reply.data.append(buffer, static_cast<std::size_t>(n));
    reply.chunkSizes.push_back(static_cast<std::size_t>(n));
  }
  return reply;
}

}  // namespace

DeviceConnection::DeviceConnection(const std::string& address, int receiveTimeoutMs,
                                   std::uint16_t port) {
  int error = 0;
  socket_ = Connect(address, port, receiveTimeoutMs, &error);
}

DeviceConnection::~DeviceConnection() {
  platform::CloseSocket(socket_);
}

bool DeviceConnection::connected() const {
  return socket_ != kInvalidSocket;
}

bool DeviceConnection::Send(const std::string& bytes) {
  return connected() &&
         platform::Send(socket_, bytes.data(), bytes.size()) == static_cast<long>(bytes.size());
}

ClientReply DeviceConnection::ReadToEnd() {
  return ReadUntilClosed(socket_, 0);
}

ClientReply Exchange(const std::string& address, const std::string& request, int receiveTimeoutMs,
                     std::size_t maxBytes) {
  ClientReply reply;
  SocketHandle s = Connect(address, 9998, receiveTimeoutMs, &reply.connectError);
  if (s == kInvalidSocket) {
    return reply;
  }
  platform::Send(s, request.data(), request.size());
  reply = ReadUntilClosed(s, maxBytes);
  platform::CloseSocket(s);
  return reply;
}

bool SendClockDatagram(const std::string& address, const std::string& payload, std::uint16_t port) {
  int error = 0;
  SocketHandle s = platform::CreateUdpSocket(&error);
  if (s == kInvalidSocket) {
    return false;
  }
  // True means the datagram was handed over whole, not that the device received it.
  const long n = platform::SendTo(s, payload.data(), payload.size(), Endpoint(address), port);
  platform::CloseSocket(s);
  return n == static_cast<long>(payload.size());
}

}  // namespace vantrel::testing
