#include "demo_screenshot.h"

#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "ui/dialog/message_box.h"
#include "ui/dialog/qt/qt_dialog.h"
#include "ui/window/vantrel_dlg.h"

namespace vantrel::app {

namespace {

constexpr char kOption[] = "--screenshot=";
// Time for the first clock ticks after the connect, so the picture shows them.
constexpr int kSettleMs = 1500;
// The longest wait for a connect: the link's own time-outs and some room.
constexpr int kGiveUpMs = 30000;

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

void DemoScreenshot::Watch(ui::CVantrelDlg& window) {
  QDialog* dialog = &ui::QtDialogOf(window);
  window.AddConnectFinishedListener([this, &window, dialog](bool connected) {
    if (!connected) {
      std::fprintf(stderr, "vantrel: not connected; no screenshot\n");
      dialog->reject();
      return;
    }
    QTimer::singleShot(kSettleMs, dialog, [this, &window] { Save(window); });
  });
  QTimer::singleShot(kGiveUpMs, dialog, [dialog] {
    std::fprintf(stderr, "vantrel: no connection within %d s; no screenshot\n", kGiveUpMs / 1000);
    dialog->reject();
  });
}

void DemoScreenshot::Save(ui::CVantrelDlg& window) {
  QDialog& dialog = ui::QtDialogOf(window);
  if (dialog.grab().save(QString::fromStdString(path_), "PNG")) {
    saved_ = true;
    std::printf("%s\n", path_.c_str());
    std::fflush(stdout);
  } else {
    std::fprintf(stderr, "vantrel: cannot write %s\n", path_.c_str());
  }
  dialog.reject();
}

}  // namespace vantrel::app
