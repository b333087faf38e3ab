#include "ui/dialog/win32/win32_units.h"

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

int Win32DialogUnits::ToPixelsX(int units) const {
  return ScaleRounded(units, charWidth, 4);
}

int Win32DialogUnits::ToPixelsY(int units) const {
  return ScaleRounded(units, charHeight, 8);
}

Rect Win32DialogUnits::ToPixels(int x, int y, int width, int height) const {
  // Corners, not sizes, are converted, so that controls that touch in
  // dialog units touch in pixels too, never overlap by a rounded pixel.
  const int left = ToPixelsX(x);
  const int top = ToPixelsY(y);
  return Rect{left, top, ToPixelsX(x + width) - left, ToPixelsY(y + height) - top};
}

Win32DialogUnits DialogUnitsOf(HFONT font) {
  Win32DialogUnits units;
  HDC dc = GetDC(nullptr);
  if (dc == nullptr) {
    return units;
  }
  HGDIOBJ old = SelectObject(dc, font);
  static const wchar_t kLetters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE extent{};
  TEXTMETRICW metrics{};
  if (GetTextExtentPoint32W(dc, kLetters, 52, &extent) && extent.cx > 0) {
    units.charWidth = (extent.cx / 26 + 1) / 2;
  }
  if (GetTextMetricsW(dc, &metrics) && metrics.tmHeight - metrics.tmInternalLeading > 0) {
    units.charHeight = metrics.tmHeight - metrics.tmInternalLeading;
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return units;
}

int FontHeightForPoints(int pointSize) {
  HDC dc = GetDC(nullptr);
  const int dpi = dc != nullptr ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
  if (dc != nullptr) {
    ReleaseDC(nullptr, dc);
  }
  return -MulDiv(pointSize, dpi, 72);
}

}  // namespace vantrel::ui
