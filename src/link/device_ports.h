// The device's two services: the command protocol on TCP and the clock-set
// datagram on UDP.
#pragma once

#include <cstdint>

namespace vantrel::link {

inline constexpr std::uint16_t DEVICE_PORT = 9998;
inline constexpr std::uint16_t CLOCK_SET_PORT = 30718;

// The ports a front end reaches the device on: the device's own, or others
// when a port forward stands between the PC and the device.
struct DevicePorts {
  std::uint16_t command = DEVICE_PORT;
  std::uint16_t clockSet = CLOCK_SET_PORT;
};

}  // namespace vantrel::link
