// Windows gives large pages only to memory allocated for them with a
// privilege the program does not hold, so the hint changes nothing here.
#include "platform/memory.h"

namespace vantrel::platform {

void AdviseLargeBuffer(void* data, std::size_t size) {
  (void)data;
  (void)size;
}

}  // namespace vantrel::platform
