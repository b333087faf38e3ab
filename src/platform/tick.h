// A monotonic millisecond counter taken modulo 2^32; differences between two
// readings are taken modulo 2^32 as well.
#pragma once

#include <cstdint>
#include <functional>

namespace vantrel::platform {

std::uint32_t TickCount();

// A replaceable tick source, so tests can inject round-trip times.
using TickSource = std::function<std::uint32_t()>;

}  // namespace vantrel::platform
