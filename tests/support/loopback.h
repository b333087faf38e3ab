// Each test talks to its own loopback address, so the device's fixed ports
// stay fixed and tests may run in parallel.
#pragma once

#include <string>

namespace vantrel::testing {

inline std::string Loopback(int host) {
  return "127.0.0." + std::to_string(host);
}

}  // namespace vantrel::testing
