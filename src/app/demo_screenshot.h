// The demo's screenshot mode (--screenshot=PATH), for machines without a
// display: message boxes go to the standard error stream instead of waiting
// for an answer, and once the window has connected and laid itself out it is
// saved as a PNG and closed.
#pragma once

#include <optional>
#include <string>

#include "ui/vantrel_app.h"

namespace vantrel::app {

// Takes --screenshot=PATH out of argv, if it is there, and returns PATH.
std::optional<std::string> TakeScreenshotOption(int& argc, char** argv);

class DemoScreenshot {
 public:
  explicit DemoScreenshot(std::string path) : path_(std::move(path)) {}

  ui::CVantrelApp::Hooks Hooks();
  // 0 when the picture was saved, else 1.
  int ExitStatus() const { return saved_ ? 0 : 1; }
  // Saves the picture of the window and ends it.
  void Save(ui::CVantrelDlg& window);

 private:
  void Watch(ui::CVantrelDlg& window);

  std::string path_;
  bool saved_ = false;
};

}  // namespace vantrel::app
