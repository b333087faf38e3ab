#include "ui/vantrel_app.h"

#include <QApplication>
#include <utility>

#include "ui/dialog/qt/qt_dialog.h"
#include "ui/dialog/qt/qt_translations.h"
#include "ui/vantrel_app_start.h"
#include "ui/window/window_fonts.h"

namespace vantrel::ui {

int CVantrelApp::Run(int& argc, char** argv, const Hooks& hooks) {
  // Qt gets the program's name alone, so that none of its own options
  // (-platform, -stylesheet, ...) acts on the window: the command line
  // belongs to the start options.
  std::optional<DialogEnvironment> environment = StartEnvironment(argc, argv, hooks);
  if (!environment) {
    return 1;
  }

  static char programName[] = "vantrel";
  int qtArgc = 1;
  char* qtArgv[] = {argc > 0 && argv[0] != nullptr ? argv[0] : programName, nullptr};

  QApplication application(qtArgc, qtArgv);
  // The desktop entry that stands for the window (data/org.vantrel.Vantrel.desktop):
  // the desktop finds its name and icon through it.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.vantrel.Vantrel"));
  // The settings-store name. The program itself reads and writes no settings.
  QCoreApplication::setOrganizationName(
      QStringLiteral("アプリケーション ウィザードで生成されたローカル アプリケーション"));
  QApplication::setFont(QtFontOf(DialogFont()));  // message boxes show Japanese texts too
  InstallJapaneseQtTexts();

  return RunMainWindow(std::move(*environment), hooks) ? 0 : 1;
}

}  // namespace vantrel::ui
