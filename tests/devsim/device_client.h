// Plain client code over the socket layer that talks to the simulated device
// the way any peer would: one request per TCP connection, and the clock-set
// datagram.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/socket.h"

namespace vantrel::testing {

struct ClientReply {
  std::string data;                     // every byte received
  std::vector<std::size_t> chunkSizes;  // the size of each receive call's data
  int connectError = 0;                 // Windows Sockets number of a failed connect
  int receiveError = 0;                 // of the receive call that failed (10060: time-out)
};

// Connects to address:9998, sends the request in one write and reads until
// the device closes, a receive fails, or (when given) maxBytes have arrived.
ClientReply Exchange(const std::string& address, const std::string& request,
                     int receiveTimeoutMs = 5000, std::size_t maxBytes = 0);

// An open connection for the tests that need control over each step.
class DeviceConnection {
 public:
  // To address:port (the device's command port unless told otherwise).
  explicit DeviceConnection(const std::string& address, int receiveTimeoutMs = 5000,
                            std::uint16_t port = 9998);
  ~DeviceConnection();
  DeviceConnection(const DeviceConnection&) = delete;
  DeviceConnection& operator=(const DeviceConnection&) = delete;

  bool connected() const;
  bool Send(const std::string& bytes);
  // Reads until the device closes or a receive fails.
  ClientReply ReadToEnd();

 private:
  platform::SocketHandle socket_ = platform::kInvalidSocket;
};

// Sends one UDP datagram to address:port (the clock-set port unless told
// otherwise).
bool SendClockDatagram(const std::string& address, const std::string& payload,
                       std::uint16_t port = 30718);

}  // namespace vantrel::testing
