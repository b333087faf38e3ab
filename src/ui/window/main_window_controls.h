// The control table of the main window (dialog 102).
#pragma once

#include <cstddef>

#include "ui/dialog/control_row.h"

namespace vantrel::ui {

extern const ControlRow kMainWindowControls[];
extern const std::size_t kMainWindowControlCount;

// The size of the window's inside in dialog units, before the trace pane is
// taken off.
inline constexpr int kMainWindowWidth = 491;
inline constexpr int kMainWindowHeight = 407;

}  // namespace vantrel::ui
