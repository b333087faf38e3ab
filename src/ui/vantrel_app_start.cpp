#include "ui/vantrel_app_start.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/socket.h"

namespace vantrel::ui {

namespace {

// Long enough for the exchanges that the close ended to finish.
constexpr std::chrono::milliseconds kCloseWait{200};

}  // namespace

std::optional<DialogEnvironment> StartEnvironment(int argc, char** argv,
                                                  const CVantrelApp::Hooks& hooks) {
  // The command line belongs to the start options, which ignore every
  // argument but -a and -n.
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) {
    arguments.emplace_back(argv[i]);
  }
  const bool socketsStarted =
      hooks.startSocketLibrary ? hooks.startSocketLibrary() : platform::StartSocketLibrary();
  if (!socketsStarted) {
    std::fputs("vantrel: the socket library cannot be started\n", stderr);
    return std::nullopt;
  }
  DialogEnvironment environment;
  environment.arguments = std::move(arguments);
  environment.messages = hooks.messages;
  environment.enumerateAdapters = hooks.enumerateAdapters;
  // The program ends when its window closes. A worker that the close could
  // not end (a connect still waiting for a silent device) is let go: it
  // holds none of the window, and the process ends without it.
  environment.workerExitWait = kCloseWait;
  return environment;
}

bool RunMainWindow(DialogEnvironment environment, const CVantrelApp::Hooks& hooks) {
  CVantrelDlg window(std::move(environment));
  if (!window.Backend().IsMade()) {
    // Nothing to wait for: the program ends at once, saying why, on the
    // console and (for a program started without one) in a box of its own.
    std::fputs("vantrel: the window cannot be made\n", stderr);
    window.ShowMessage("ウィンドウを作成できません。");
    return false;
  }
  if (hooks.windowCreated) {
    hooks.windowCreated(window);
  }
  if (window.OnInitDialog()) {
    window.Backend().RunModal();  // its result is not looked at
  }
  return true;
}

}  // namespace vantrel::ui
