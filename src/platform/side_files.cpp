/*
 * Keeps the noted paths in a fixed table whose slots go from free to changing to noted and back; a
 * slot's index is the caller's ticket.
 */
#include "platform/side_files.h"

#include <array>
#include <atomic>
#include <cstring>

#include "platform/side_files_table.h"

namespace vantrel::platform {

namespace {

SideFileTable table;

}  // namespace

SideFileTable& NotedSideFiles() {
  return table;
}

int NoteSideFile(const std::string& path) {
  // The longest path that fits is 4095 bytes, plus its terminating null.
  if (path.size() >= kSideFilePathBytes) {
    return -1;
  }
  for (std::size_t i = 0; i < table.size(); ++i) {
    int expected = kSlotFree;
    if (table[i].state.compare_exchange_strong(expected, kSlotChanging)) {
      std::memcpy(table[i].path, path.c_str(), path.size() + 1);
      // Stored after the copy, so a reader that sees kSlotNoted finds a complete path.
      table[i].state.store(kSlotNoted);
      return static_cast<int>(i);
    }
  }
  return -1;
}

void ForgetSideFile(int ticket) {
  if (ticket >= 0 && static_cast<std::size_t>(ticket) < table.size()) {
    table[static_cast<std::size_t>(ticket)].state.store(kSlotFree);
  }
}

}  // namespace vantrel::platform
