// Dialog units: a quarter of the dialog font's average character width
// across, an eighth of its character (em) height down.
#pragma once

#include <QFont>
#include <QRect>

namespace vantrel::ui {

struct DialogUnits {
  int charWidth = 4;   // average character width in pixels
  int charHeight = 8;  // character (em) height in pixels

  int ToPixelsX(int units) const;
  int ToPixelsY(int units) const;
  // A rectangle given by its top-left corner and size in dialog units.
  QRect ToPixels(int x, int y, int width, int height) const;
};

// The units of a font: its average width over the Latin letters A-Z and a-z,
// rounded, and its pixel size (the em height).
DialogUnits DialogUnitsOf(const QFont& font);

}  // namespace vantrel::ui
