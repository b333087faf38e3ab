#include "ui/dialog/dialog_units.h"

namespace vantrel::ui {

namespace {

// value * numerator / denominator, rounded to the nearest integer.
int ScaleRounded(int value, int numerator, int denominator) {
  long long product = static_cast<long long>(value) * numerator;
  long long half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator
                                       : -((-product + half) / denominator));
}

}  // namespace

int DialogUnits::ToPixelsX(int units) const {
  return ScaleRounded(units, charWidth, 4);
}

int DialogUnits::ToPixelsY(int units) const {
  return ScaleRounded(units, charHeight, 8);
}

Rect DialogUnits::ToPixels(int x, int y, int width, int height) const {
  // Corners, not sizes, are converted, so that controls that touch in
  // dialog units touch in pixels too, never overlap by a rounded pixel.
  const int left = ToPixelsX(x);
  const int top = ToPixelsY(y);
  return Rect{left, top, ToPixelsX(x + width) - left, ToPixelsY(y + height) - top};
}

}  // namespace vantrel::ui
