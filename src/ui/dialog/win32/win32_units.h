// The dialog units and font sizes of Win32 fonts (the conversion is the
// layer's DialogUnits).
#pragma once

#include <windows.h>

#include "ui/dialog/dialog_units.h"

namespace vantrel::ui {

// The units of a font: its average width over the Latin letters A-Z and a-z,
// rounded (as the dialog manager counts it), and its em height. The em, not
// the line: the window was laid out for a font whose line is as high as its
// em, while a Japanese font standing in for it may add half an em of line
// gap, which would stretch the window past a 768-pixel screen.
DialogUnits DialogUnitsOf(HFONT font);

// The screen's dots per inch, as the window starts on it.
int ScreenDpi();

// The pixel height of a point size at `dpi` dots per inch (negative: an em
// height, as CreateFontW takes it).
int FontHeightForPoints(int pointSize, int dpi);

}  // namespace vantrel::ui
