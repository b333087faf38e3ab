// vantrel: the tool's window.
#include "demo_screenshot.h"
#include "info_options.h"
#include "ui/vantrel_app.h"

#ifdef _WIN32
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
// Windows hands the arguments over in UTF-16 (the program is linked with
// -municode): they go on in UTF-8, whatever the system's code page.
int wmain(int argc, wchar_t** argv) {
  vantrel::platform::Utf8Arguments arguments(argc, argv);
  return Run(arguments.count(), arguments.values());
}
#else
int main(int argc, char** argv) {
  return Run(argc, argv);
}
#endif
