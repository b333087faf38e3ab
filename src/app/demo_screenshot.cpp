/*
 * Takes the screenshot flag out of the arguments and supplies the hooks that let the window run
 * unattended. The windowCreated hook hands the window to Watch, whose callbacks lead to Save; Save
 * sets saved_, which decides the exit status. The hook captures this, so the object must outlive
 * the window's run.
 */
#include "demo_screenshot.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "ui/dialog/message_box.h"
#include "ui/window/vantrel_dlg.h"

namespace vantrel::app {

namespace {

constexpr char kOption[] = "--screenshot=";

class ConsoleMessagePresenter : public ui::MessagePresenter {
 public:
  ui::MessageAnswer Show(ui::CDialogWindow&, const std::string& caption, const std::string& text,
                         ui::MessageButtons buttons) override {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    return buttons == ui::MessageButtons::kYesNo ? ui::MessageAnswer::kNo : ui::MessageAnswer::kOk;
  }
};

}  // namespace

std::optional<std::string> TakeScreenshotOption(int& argc, char** argv) {
  std::optional<std::string> path;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    // sizeof counts the closing null, so 13 characters are compared and then skipped:
    // --screenshot=a.png gives a.png. The last of several wins.
    if (std::strncmp(argv[i], kOption, sizeof kOption - 1) == 0) {
      path = argv[i] + sizeof kOption - 1;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  argv[argc] = nullptr;
  return path;
}

ui::CVantrelApp::Hooks DemoScreenshot::Hooks() {
  ui::CVantrelApp::Hooks hooks;
  hooks.messages = std::make_shared<ConsoleMessagePresenter>();
  hooks.windowCreated = [this](ui::CVantrelDlg& window) { Watch(window); };
  return hooks;
}

void DemoScreenshot::Save(ui::CVantrelDlg& window) {
  if (WritePicture(window, path_)) {
    saved_ = true;
    std::printf("%s\n", path_.c_str());
    std::fflush(stdout);
  } else {
    std::fprintf(stderr, "vantrel: cannot write %s\n", path_.c_str());
  }
  // Closes after a failed write too, so an unattended run ends either way.
  Close(window);
}

}  // namespace vantrel::app
