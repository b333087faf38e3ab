// The UI tests run the real window on Qt's offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "ui/dialog/qt/qt_dialog.h"
#include "ui/dialog/qt/qt_translations.h"
#include "ui/window/window_fonts.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  QApplication::setFont(vantrel::ui::QtFontOf(vantrel::ui::DialogFont()));
  vantrel::ui::InstallJapaneseQtTexts();  // as the program does
  return RUN_ALL_TESTS();
}
