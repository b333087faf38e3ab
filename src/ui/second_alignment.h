// The wait for the next change of the PC clock's second, so that a
// one-second timer started right after it ticks just after each change.
#pragma once

namespace vantrel::ui {

// Reads the clock, then sleeps 1 ms at a time until its second has changed.
// Blocks for up to one second.
void WaitForNextLocalSecond();

}  // namespace vantrel::ui
