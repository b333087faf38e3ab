/*
 * Works out how far right a control can reach before it meets a shown neighbour or the frame
 * around it.
 */
#include "ui/dialog/control_layout.h"

#include <algorithm>

namespace vantrel::ui {

int ShownHeight(const ControlRow& row) {
  // Only the closed part of a drop-down list counts, so its full height cannot make lower controls
  // its neighbours.
  return row.kind == ControlKind::kDropDownList ? std::min(row.height, kClosedListHeight)
                                                : row.height;
}

int RightLimitOf(const ControlRow& row, const ControlRow* table, std::size_t count,
                 const DialogUnits& units) {
  const int left = row.x;
  const int top = row.y;
  const int bottom = row.y + ShownHeight(row);
  int limit = kNoRightLimit;
  for (std::size_t i = 0; i < count; ++i) {
    const ControlRow& other = table[i];
    if (&other == &row || (other.style & kHidden)) {
      continue;
    }
    const int otherBottom = other.y + ShownHeight(other);
    if (other.y >= bottom || otherBottom <= top) {
      continue;  // not beside it
    }
    const int otherRight = other.x + other.width;
    // A frame at x 4 with width 100 gives 102; a neighbour at x 60 then lowers the limit to 60.
    if (other.kind == ControlKind::kGroupBox && other.x <= left && otherRight > left) {
      limit = std::min(limit, otherRight - 2);  // inside the frame
    } else if (other.x > left) {
      limit = std::min(limit, other.x);
    }
  }
  return limit == kNoRightLimit ? limit : units.ToPixelsX(limit);
}

}  // namespace vantrel::ui
