// The window's fonts: "MS UI Gothic" 9 pt for the dialog and "MS Gothic"
// 13 pt for the clock displays where they are installed, else installed
// Japanese fonts in their place.
#pragma once

#include "ui/dialog/dialog_types.h"

namespace vantrel::ui {

inline FontRequest DialogFont() {
  return FontRequest{{"MS UI Gothic", "Noto Sans CJK JP"}, 9};
}

// CLOCK_FONT. A fixed-pitch Japanese font keeps the clock digits in place as
// they change.
inline FontRequest ClockFont() {
  return FontRequest{{"MS Gothic", "Noto Sans Mono CJK JP", "Noto Sans CJK JP"}, 13};
}

}  // namespace vantrel::ui
