// Dialog units on Win32: a quarter of the dialog font's average character
// width across, an eighth of its em height down.
#pragma once

#include <windows.h>

#include "ui/dialog/dialog_types.h"

namespace vantrel::ui {

struct Win32DialogUnits {
  int charWidth = 4;   // average character width in pixels
  int charHeight = 8;  // em height in pixels

  int ToPixelsX(int units) const;
  int ToPixelsY(int units) const;
  // A rectangle given by its top-left corner and size in dialog units.
  Rect ToPixels(int x, int y, int width, int height) const;
};

// The units of a font: its average width over the Latin letters A-Z and a-z,
// rounded (as the dialog manager counts it), and its em height. The em, not
// the line: the window was laid out for a font whose line is as high as its
// em, while a Japanese font standing in for it may add half an em of line
// gap, which would stretch the window past a 768-pixel screen.
Win32DialogUnits DialogUnitsOf(HFONT font);

// The pixel height of a point size on the screen (negative: an em height,
// as CreateFontW takes it).
int FontHeightForPoints(int pointSize);

}  // namespace vantrel::ui
