#include "ui/vantrel_app.h"

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/socket.h"
#include "ui/dialog/qt/qt_dialog.h"
#include "ui/dialog/qt/qt_translations.h"
#include "ui/window/vantrel_dlg.h"
#include "ui/window/window_fonts.h"

namespace vantrel::ui {

namespace {

// Long enough for the exchanges that the close ended to finish.
constexpr std::chrono::milliseconds kCloseWait{200};

}  // namespace

int CVantrelApp::Run(int& argc, char** argv, const Hooks& hooks) {
  // The command line belongs to the start options, which ignore every
  // argument but -a and -n. Qt gets the program's name alone, so that none
  // of its own options (-platform, -stylesheet, ...) acts on the window.
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) {
    arguments.emplace_back(argv[i]);
  }
  // Without the socket library the window could do nothing: the program
  // ends before any window, and says so.
  const bool socketsStarted =
      hooks.startSocketLibrary ? hooks.startSocketLibrary() : platform::StartSocketLibrary();
  if (!socketsStarted) {
    std::fputs("vantrel: the socket library cannot be started\n", stderr);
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

  DialogEnvironment environment;
  environment.arguments = std::move(arguments);
  environment.messages = hooks.messages;
  environment.enumerateAdapters = hooks.enumerateAdapters;
  // The program ends when its window closes. A worker that the close could
  // not end (a connect still waiting for a silent device) is let go: it
  // holds none of the window, and the process ends without it.
  environment.workerExitWait = kCloseWait;
  CVantrelDlg window(std::move(environment));
  if (hooks.windowCreated) {
    hooks.windowCreated(window);
  }
  if (window.OnInitDialog()) {
    window.Backend().RunModal();  // its result is not looked at
  }
  return 0;
}

}  // namespace vantrel::ui
