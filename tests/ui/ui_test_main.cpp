// The UI tests run the real window on Qt's offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "ui/dialog_fonts.h"
#include "ui/qt_translations.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  QApplication::setFont(vantrel::ui::DialogFont());
  vantrel::ui::InstallJapaneseQtTexts();  // as the program does
  return RUN_ALL_TESTS();
}
