// vantrel: the tool's window.
#include "demo_screenshot.h"
#include "ui/vantrel_app.h"

int main(int argc, char** argv) {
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
