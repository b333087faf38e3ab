/*
 * Drives the screenshot with two Win32 timers on the window. A timer procedure gets no pointer of
 * the caller's, so Watch leaves the demo and its window in file-level variables for OnDemoTimer.
 * That procedure either ends the window, when the give-up timer fired, or calls Save.
 */
#include <windows.h>

#include <cstdio>

#include "demo_screenshot.h"
#include "ui/dialog/win32/win32_dialog.h"
#include "ui/window/vantrel_dlg.h"
#include "window_picture_win32.h"

namespace vantrel::app {

namespace {

// The demo's timers on the window: far from the window's own numbers.
constexpr UINT_PTR kSettleTimer = 0x7D01;
constexpr UINT_PTR kGiveUpTimer = 0x7D02;

// The one demo of the process and its window, for the timers' procedure.
DemoScreenshot* demo = nullptr;
ui::CVantrelDlg* demoWindow = nullptr;

void CALLBACK OnDemoTimer(HWND hwnd, UINT, UINT_PTR timer, DWORD) {
  // A Win32 timer repeats until it is killed. Whichever fires first stops both, so a picture is
  // not taken twice.
  KillTimer(hwnd, kSettleTimer);
  KillTimer(hwnd, kGiveUpTimer);
  if (demo == nullptr || demoWindow == nullptr) {
    return;
  }
  if (timer == kGiveUpTimer) {
    std::fprintf(stderr, "vantrel: no connection within %d s; no screenshot\n",
                 DemoScreenshot::kGiveUpMs / 1000);
    demoWindow->End(IDCANCEL);
    return;
  }
  demo->Save(*demoWindow);
}

}  // namespace

void DemoScreenshot::Watch(ui::CVantrelDlg& window) {
  // Set before either timer starts, because OnDemoTimer returns without doing anything while they
  // are null.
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

bool DemoScreenshot::WritePicture(ui::CVantrelDlg& window, const std::string& path) {
  return SaveWindowPicture(ui::Win32DialogOf(window).Handle(), path);
}

void DemoScreenshot::Close(ui::CVantrelDlg& window) {
  window.End(IDCANCEL);
}

}  // namespace vantrel::app
