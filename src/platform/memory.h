// Hints to the OS about large buffers.
#pragma once

#include <cstddef>

namespace vantrel::platform {

// Tells the OS that a large buffer will be filled from start to end (a whole
// log reply), so it may back it with large pages and fault it in fewer steps.
// Only a hint: nothing changes when the OS does not take it.
void AdviseLargeBuffer(void* data, std::size_t size);

}  // namespace vantrel::platform
