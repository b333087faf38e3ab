/*
 * Measures a font on a borrowed screen DC to get its dialog units, and turns point sizes into
 * pixel heights for a given DPI.
 */
#include "ui/dialog/win32/win32_units.h"

namespace vantrel::ui {

DialogUnits DialogUnitsOf(HFONT font) {
  DialogUnits units;
  HDC dc = GetDC(nullptr);
  if (dc == nullptr) {
    return units;
  }
  HGDIOBJ old = SelectObject(dc, font);
  static const wchar_t kLetters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE extent{};
  TEXTMETRICW metrics{};
  if (GetTextExtentPoint32W(dc, kLetters, 52, &extent) && extent.cx > 0) {
    // For 52 letters 338 pixels wide: 338 / 26 = 13, then (13 + 1) / 2 = 7, the average 6.5
    // rounded up.
    units.charWidth = (extent.cx / 26 + 1) / 2;
  }
  if (GetTextMetricsW(dc, &metrics) && metrics.tmHeight - metrics.tmInternalLeading > 0) {
    units.charHeight = metrics.tmHeight - metrics.tmInternalLeading;
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return units;
}

int ScreenDpi() {
  HDC dc = GetDC(nullptr);
  const int dpi = dc != nullptr ? GetDeviceCaps(dc, LOGPIXELSY) : USER_DEFAULT_SCREEN_DPI;
  if (dc != nullptr) {
    ReleaseDC(nullptr, dc);
  }
  return dpi;
}

int FontHeightForPoints(int pointSize, int dpi) {
  // 9 points at 96 dpi give -12.
  return -MulDiv(pointSize, dpi, 72);
}

}  // namespace vantrel::ui
