// vantrel: the tool's window.
#include "demo_screenshot.h"
#include "info_options.h"
#include "ui/vantrel_app.h"

#ifdef _WIN32
#include <windows.h>

#include <cstdio>

#include "platform/program_arguments.h"
#endif

namespace {

int Run(int argc, char** argv) {
  // --help and --version need no display, so they are answered first.
  if (std::optional<int> status = vantrel::app::AnswerInfoOption(argc, argv)) {
    return *status;
  }
  // The demo's own flag goes first, so the window never sees it.
  std::optional<std::string> screenshot = vantrel::app::TakeScreenshotOption(argc, argv);
  vantrel::ui::CVantrelApp app;
  if (!screenshot) {
    return app.Run(argc, argv);
  }
  vantrel::app::DemoScreenshot demo(*screenshot);
  app.Run(argc, argv, demo.Hooks());
  return demo.ExitStatus();
}

}  // namespace

#ifdef _WIN32
// A window program started from a console has no standard output: --help,
// --version and the screenshot's messages go to that console instead. When
// they are redirected (a pipe, a file), they stay where they are.
void UseParentConsole() {
  if (GetStdHandle(STD_OUTPUT_HANDLE) != nullptr || !AttachConsole(ATTACH_PARENT_PROCESS)) {
    return;
  }
  std::FILE* ignored = nullptr;
  freopen_s(&ignored, "CONOUT$", "w", stdout);
  freopen_s(&ignored, "CONOUT$", "w", stderr);
}

// Windows hands the arguments over in UTF-16 (the program is linked with
// -municode): they go on in UTF-8, whatever the system's code page.
int wmain(int argc, wchar_t** argv) {
  UseParentConsole();
  vantrel::platform::Utf8Arguments arguments(argc, argv);
  return Run(arguments.count(), arguments.values());
}
#else
int main(int argc, char** argv) {
  return Run(argc, argv);
}
#endif
