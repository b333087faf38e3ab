#include "ui/dialog/qt/dialog_units.h"

#include <QFontInfo>
#include <QFontMetrics>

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

QRect DialogUnits::ToPixels(int x, int y, int width, int height) const {
  // Corners, not sizes, are converted, so that controls that touch in
  // dialog units touch in pixels too, never overlap by a rounded pixel.
  int left = ToPixelsX(x);
  int top = ToPixelsY(y);
  return QRect(left, top, ToPixelsX(x + width) - left, ToPixelsY(y + height) - top);
}

DialogUnits DialogUnitsOf(const QFont& font) {
  QFontMetrics metrics(font);
  int letters = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  DialogUnits units;
  units.charWidth = (letters / 26 + 1) / 2;  // the average over 52 letters, rounded
  // The em height, not the line height: the window was laid out for a font
  // whose line is as high as its em, while a Japanese font in its place may
  // add half an em of line gap, which would stretch the window by as much.
  units.charHeight = QFontInfo(font).pixelSize();
  if (units.charWidth <= 0) {
    units.charWidth = 4;
  }
  if (units.charHeight <= 0) {
    units.charHeight = 8;
  }
  return units;
}

}  // namespace vantrel::ui
