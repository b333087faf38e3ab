// Ports for simulators of a test's own. Under Wine a UDP socket bound to a
// loopback address holds its port on every address, so simulators that run
// at once each need their own clock-set port, and a test that runs several
// gives each its own command port too.
#pragma once

#include <cstdint>
#include <vector>

namespace vantrel::testing {

struct DevicePortPair {
  std::uint16_t tcp = 0;  // the command protocol (--port)
  std::uint16_t udp = 0;  // the clock-set datagram (--udp-port)
};

// `count` pairs, each port free on every address when asked and no two TCP
// (or UDP) ports the same. A test failure (and fewer pairs) when the system
// hands out no port.
std::vector<DevicePortPair> FreeDevicePorts(int count);

}  // namespace vantrel::testing
