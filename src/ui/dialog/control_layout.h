// Where the controls of a table may stand: what both toolkits' dialogs read
// from the table the same way.
#pragma once

#include <cstddef>

#include "ui/dialog/control_row.h"
#include "ui/dialog/dialog_units.h"

namespace vantrel::ui {

// The closed height of a drop-down list; the table's height includes the
// opened list.
inline constexpr int kClosedListHeight = 14;

// A right limit for a control with nothing beside it: no limit.
inline constexpr int kNoRightLimit = 1 << 20;

// The height a control takes on the window; a drop-down list's closed height.
int ShownHeight(const ControlRow& row);

// The room a control may grow into (labels, check boxes, radio buttons and
// drop-down lists grow to their text): the left edge of the nearest shown
// control to its right that it stands beside, or the inside of a group box
// around it, in pixels from the window's left edge; kNoRightLimit when
// nothing limits it. `row` is one of the table's rows.
int RightLimitOf(const ControlRow& row, const ControlRow* table, std::size_t count,
                 const DialogUnits& units);

}  // namespace vantrel::ui
