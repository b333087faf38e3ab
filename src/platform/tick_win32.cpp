// The millisecond tick counter: the system's own 32-bit count since start,
// which wraps after 49.7 days just as the device link expects.
#include <windows.h>

#include "platform/tick.h"

namespace vantrel::platform {

std::uint32_t TickCount() {
  return static_cast<std::uint32_t>(GetTickCount());
}

}  // namespace vantrel::platform
