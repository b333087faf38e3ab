#include "device_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>

namespace vantrel::testing {

namespace {

sockaddr_in Endpoint(const std::string& address, int port) {
  sockaddr_in endpoint = {};
  endpoint.sin_family = AF_INET;
  endpoint.sin_port = htons(static_cast<std::uint16_t>(port));
  inet_pton(AF_INET, address.c_str(), &endpoint.sin_addr);
  return endpoint;
}

ClientReply ReadUntilClosed(int fd, std::size_t maxBytes) {
  ClientReply reply;
  char buffer[65536];
  while (maxBytes == 0 || reply.data.size() < maxBytes) {
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      reply.receiveError = errno;
      break;
    }
    if (n == 0) {
      break;
    }
    reply.data.append(buffer, static_cast<std::size_t>(n));
    reply.chunkSizes.push_back(static_cast<std::size_t>(n));
  }
  return reply;
}

}  // namespace

DeviceConnection::DeviceConnection(const std::string& address, int receiveTimeoutMs) {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) {
    return;
  }
  timeval timeout = {receiveTimeoutMs / 1000, (receiveTimeoutMs % 1000) * 1000};
  setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  const sockaddr_in endpoint = Endpoint(address, 9998);
  if (connect(fd_, reinterpret_cast<const sockaddr*>(&endpoint), sizeof endpoint) != 0) {
    close(fd_);
    fd_ = -1;
  }
}

DeviceConnection::~DeviceConnection() {
  if (fd_ >= 0) {
    close(fd_);
  }
}

bool DeviceConnection::Send(const std::string& bytes) {
  return fd_ >= 0 &&
         send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

ClientReply DeviceConnection::ReadToEnd() {
  return ReadUntilClosed(fd_, 0);
}

ClientReply Exchange(const std::string& address, const std::string& request, int receiveTimeoutMs,
                     std::size_t maxBytes) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ClientReply reply;
  if (fd < 0) {
    reply.connectError = errno;
    return reply;
  }
  timeval timeout = {receiveTimeoutMs / 1000, (receiveTimeoutMs % 1000) * 1000};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  const sockaddr_in endpoint = Endpoint(address, 9998);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&endpoint), sizeof endpoint) != 0) {
    reply.connectError = errno;
    close(fd);
    return reply;
  }
  send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  reply = ReadUntilClosed(fd, maxBytes);
  close(fd);
  return reply;
}

bool SendClockDatagram(const std::string& address, const std::string& payload) {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    return false;
  }
  const sockaddr_in endpoint = Endpoint(address, 30718);
  const ssize_t n = sendto(fd, payload.data(), payload.size(), 0,
                           reinterpret_cast<const sockaddr*>(&endpoint), sizeof endpoint);
  close(fd);
  return n == static_cast<ssize_t>(payload.size());
}

}  // namespace vantrel::testing
