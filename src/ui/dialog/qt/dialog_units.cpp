#include "ui/dialog/qt/dialog_units.h"

#include <QFontInfo>
#include <QFontMetrics>

namespace vantrel::ui {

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
