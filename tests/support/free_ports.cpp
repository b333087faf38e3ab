#include "free_ports.h"

#include <gtest/gtest.h>

#include "platform/socket.h"

namespace vantrel::testing {

std::vector<DevicePortPair> FreeDevicePorts(int count) {
  // Every socket stays open until all are bound, so the system hands out a
  // new port each time.
  std::vector<platform::SocketHandle> held;
  std::vector<DevicePortPair> pairs;
  for (int i = 0; i < count; ++i) {
    int error = 0;
    const platform::SocketHandle tcp = platform::OpenTcpListener(0, 0, 1, &error);
    const platform::SocketHandle udp = platform::OpenUdpSocket(0, 0, &error);
    for (const platform::SocketHandle s : {tcp, udp}) {
      if (s != platform::kInvalidSocket) {
        held.push_back(s);
      }
    }
    if (tcp == platform::kInvalidSocket || udp == platform::kInvalidSocket) {
      ADD_FAILURE() << "no free port: error " << error;
      break;
    }
    pairs.push_back({platform::LocalPort(tcp), platform::LocalPort(udp)});
  }
  for (const platform::SocketHandle s : held) {
    platform::CloseSocket(s);
  }
  return pairs;
}

}  // namespace vantrel::testing
