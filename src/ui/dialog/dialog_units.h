// Dialog units: a quarter of the dialog font's average character width
// across, an eighth of its character (em) height down. Each toolkit measures
// its font (DialogUnitsOf); the conversion is the same for all.
#pragma once

#include "ui/dialog/dialog_types.h"

namespace vantrel::ui {

struct DialogUnits {
  int charWidth = 4;   // average character width in pixels
  int charHeight = 8;  // character (em) height in pixels

  int ToPixelsX(int units) const;
  int ToPixelsY(int units) const;
  // A rectangle given by its top-left corner and size in dialog units.
  Rect ToPixels(int x, int y, int width, int height) const;
};

}  // namespace vantrel::ui
