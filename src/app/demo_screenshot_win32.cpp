#include <windows.h>

#include <cstdio>
#include <cstring>

#include "demo_screenshot.h"
#include "ui/dialog/message_box.h"
#include "ui/dialog/win32/win32_dialog.h"
#include "ui/window/vantrel_dlg.h"
#include "window_picture_win32.h"

namespace vantrel::app {

namespace {

constexpr char kOption[] = "--screenshot=";
// Time for the first clock ticks after the connect, so the picture shows them.
constexpr UINT kSettleMs = 1500;
// The longest wait for a connect: the link's own time-outs and some room.
constexpr UINT kGiveUpMs = 30000;
// The demo's timers on the window: far from the window's own numbers.
constexpr UINT_PTR kSettleTimer = 0x7D01;
constexpr UINT_PTR kGiveUpTimer = 0x7D02;

class ConsoleMessagePresenter : public ui::MessagePresenter {
 public:
  ui::MessageAnswer Show(ui::CDialogWindow&, const std::string& caption, const std::string& text,
                         ui::MessageButtons buttons) override {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    return buttons == ui::MessageButtons::kYesNo ? ui::MessageAnswer::kNo : ui::MessageAnswer::kOk;
  }
};

// The one demo of the process and its window, for the timers' procedure.
DemoScreenshot* demo = nullptr;
ui::CVantrelDlg* demoWindow = nullptr;

void CALLBACK OnDemoTimer(HWND hwnd, UINT, UINT_PTR timer, DWORD) {
  KillTimer(hwnd, kSettleTimer);
  KillTimer(hwnd, kGiveUpTimer);
  if (demo == nullptr || demoWindow == nullptr) {
    return;
  }
  if (timer == kGiveUpTimer) {
    std::fprintf(stderr, "vantrel: no connection within %u s; no screenshot\n", kGiveUpMs / 1000);
    demoWindow->End(IDCANCEL);
    return;
  }
  demo->Save(*demoWindow);
}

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
  demo = this;
  demoWindow = &window;
  HWND hwnd = ui::Win32DialogOf(window).Handle();
  window.AddConnectFinishedListener([&window, hwnd](bool connected) {
    if (!connected) {
      std::fprintf(stderr, "vantrel: not connected; no screenshot\n");
      window.End(IDCANCEL);
      return;
    }
    SetTimer(hwnd, kSettleTimer, kSettleMs, OnDemoTimer);
  });
  SetTimer(hwnd, kGiveUpTimer, kGiveUpMs, OnDemoTimer);
}

void DemoScreenshot::Save(ui::CVantrelDlg& window) {
  HWND hwnd = ui::Win32DialogOf(window).Handle();
  if (SaveWindowPicture(hwnd, path_)) {
    saved_ = true;
    std::printf("%s\n", path_.c_str());
    std::fflush(stdout);
  } else {
    std::fprintf(stderr, "vantrel: cannot write %s\n", path_.c_str());
  }
  window.End(IDCANCEL);
}

}  // namespace vantrel::app
