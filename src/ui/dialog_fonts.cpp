#include "ui/dialog_fonts.h"

#include <QFontDatabase>

namespace vantrel::ui {

QString FirstInstalledFamily(std::initializer_list<const char*> families) {
  QString chosen;
  for (const char* family : families) {
    chosen = QString::fromUtf8(family);
    if (QFontDatabase::hasFamily(chosen)) {
      return chosen;
    }
  }
  return chosen;
}

QFont DialogFont() {
  QFont font(FirstInstalledFamily({"MS UI Gothic", "Noto Sans CJK JP"}));
  font.setPointSize(9);
  return font;
}

QFont ClockFont() {
  // A fixed-pitch Japanese font keeps the clock digits in place as they change.
  QFont font(FirstInstalledFamily({"MS Gothic", "Noto Sans Mono CJK JP", "Noto Sans CJK JP"}));
  font.setPointSize(13);
  return font;
}

}  // namespace vantrel::ui
