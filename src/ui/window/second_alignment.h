// The PC clock's seconds, read from its milliseconds: the whole second, and
// the wait until it changes, so that a one-second timer started then ticks
// just after each change. Every zone's offset is a whole number of seconds,
// so the local time's second changes exactly when this one does.
#pragma once

#include <cstdint>

namespace vantrel::ui {

// The whole seconds of a time in milliseconds since 1970 UTC (rounded down,
// also before 1970).
std::int64_t WholeSeconds(std::int64_t ms);

// Milliseconds from the time to the next change of its second: 1 to 1000
// (a time right on a change waits for the next one).
int MsToNextSecond(std::int64_t ms);

}  // namespace vantrel::ui
