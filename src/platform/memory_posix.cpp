#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "platform/memory.h"

namespace vantrel::platform {

void AdviseLargeBuffer(void* data, std::size_t size) {
#ifdef MADV_HUGEPAGE
  // madvise wants whole pages: only the pages that lie wholly inside the buffer.
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t skip = (page - begin % page) % page;  // to the first whole page
  if (size > skip && (size - skip) / page > 0) {
    ::madvise(static_cast<char*>(data) + skip, (size - skip) / page * page, MADV_HUGEPAGE);
  }
#else
  (void)data;
  (void)size;
#endif
}

}  // namespace vantrel::platform
