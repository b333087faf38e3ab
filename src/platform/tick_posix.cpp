// The millisecond tick counter: CLOCK_MONOTONIC, which never jumps with the
// wall clock, cut to 32 bits so that it wraps like the device link expects.
#include <time.h>

#include "platform/tick.h"

namespace vantrel::platform {

std::uint32_t TickCount() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::uint64_t ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                     static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<std::uint32_t>(ms);
}

}  // namespace vantrel::platform
