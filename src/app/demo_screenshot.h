// The demo's screenshot mode (--screenshot=PATH), for machines without a
// display: message boxes go to the standard error stream instead of waiting
// for an answer, and once the window has connected and laid itself out it is
// saved as a PNG and closed. Watching the window and taking its picture are
// each toolkit's own.
#pragma once

#include <optional>
#include <string>

#include "ui/vantrel_app.h"

namespace vantrel::app {

// Takes --screenshot=PATH out of argv, if it is there, and returns PATH.
std::optional<std::string> TakeScreenshotOption(int& argc, char** argv);

class DemoScreenshot {
 public:
  // Time for the first clock ticks after the connect, so the picture shows them.
  static constexpr int kSettleMs = 1500;
  // The longest wait for a connect: the link's own time-outs and some room.
  static constexpr int kGiveUpMs = 30000;

  explicit DemoScreenshot(std::string path) : path_(std::move(path)) {}

  ui::CVantrelApp::Hooks Hooks();
  // 0 when the picture was saved, else 1.
  int ExitStatus() const { return saved_ ? 0 : 1; }
  // Saves the picture of the window and ends it.
  void Save(ui::CVantrelDlg& window);

 private:
  // Saves after kSettleMs once the window has connected; closes it when it
  // does not connect, or not within kGiveUpMs.
  void Watch(ui::CVantrelDlg& window);
  // Writes the picture of the window as a PNG file; false when it cannot.
  static bool WritePicture(ui::CVantrelDlg& window, const std::string& path);
  static void Close(ui::CVantrelDlg& window);

  std::string path_;
  bool saved_ = false;
};

}  // namespace vantrel::app
