// vantrel: the tool's window.
#include "demo_screenshot.h"
#include "info_options.h"
#include "ui/vantrel_app.h"

int main(int argc, char** argv) {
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
