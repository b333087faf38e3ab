// The table behind side_files.h, shared by its per-OS parts: fixed slots of
// plain bytes, so that a signal handler may read it.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace vantrel::platform {

inline constexpr std::size_t kSideFilePathBytes = 4096;
// One side file per unit at a time, and at most 256 units at once.
inline constexpr std::size_t kSideFileSlots = 512;

enum SlotState : int { kSlotFree = 0, kSlotChanging = 1, kSlotNoted = 2 };

struct SideFileSlot {
  std::atomic<int> state{kSlotFree};
  char path[kSideFilePathBytes] = {};
};
static_assert(std::atomic<int>::is_always_lock_free);

using SideFileTable = std::array<SideFileSlot, kSideFileSlots>;

SideFileTable& NotedSideFiles();

}  // namespace vantrel::platform
