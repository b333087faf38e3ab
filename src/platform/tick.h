// A monotonic millisecond counter taken modulo 2^32; differences between two
// readings are taken modulo 2^32 as well.
#pragma once

#include <cstdint>
#include <functional>

namespace vantrel::platform {

std::uint32_t TickCount();

// A replaceable tick source, so tests can inject round-trip times.
using TickSource = std::function<std::uint32_t()>;

// Milliseconds from `earlier` to `later`, modulo 2^32: right across a wrap.
inline std::uint32_t TicksBetween(std::uint32_t earlier, std::uint32_t later) {
  return static_cast<std::uint32_t>(later - earlier);
}

}  // namespace vantrel::platform
