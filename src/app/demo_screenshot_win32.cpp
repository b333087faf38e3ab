#include <windows.h>

#include <cstdio>

#include "demo_screenshot.h"
#include "platform/wide_text.h"
#include "png_file.h"
#include "ui/dialog/win32/win32_dialog.h"
#include "ui/window/vantrel_dlg.h"

namespace vantrel::app {

namespace {

// The demo's timers on the window: far from the window's own numbers.
constexpr UINT_PTR kSettleTimer = 0x7D01;
constexpr UINT_PTR kGiveUpTimer = 0x7D02;

// The one demo of the process and its window, for the timers' procedure.
DemoScreenshot* demo = nullptr;
ui::CVantrelDlg* demoWindow = nullptr;

// The window as the screen shows it, title bar and frame included, as RGB
// rows. BitBlt from the window's DC (a window's own PrintWindow draws only
// its background under Wine).
bool CaptureWindow(HWND hwnd, int* width, int* height, std::vector<std::uint8_t>* rgb) {
  RedrawWindow(hwnd, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
  RECT frame{};
  GetWindowRect(hwnd, &frame);
  *width = frame.right - frame.left;
  *height = frame.bottom - frame.top;
  if (*width <= 0 || *height <= 0) {
    return false;
  }
  HDC windowDc = GetWindowDC(hwnd);
  HDC memoryDc = CreateCompatibleDC(windowDc);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = *width;
  info.bmiHeader.biHeight = -*height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(windowDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool captured = false;
  if (bitmap != nullptr) {
    HGDIOBJ old = SelectObject(memoryDc, bitmap);
    captured = BitBlt(memoryDc, 0, 0, *width, *height, windowDc, 0, 0, SRCCOPY) != FALSE;
    GdiFlush();
    const auto* pixels = static_cast<const std::uint8_t*>(bits);
    rgb->clear();
    rgb->reserve(static_cast<std::size_t>(*width) * static_cast<std::size_t>(*height) * 3);
    for (std::size_t i = 0;
         i < static_cast<std::size_t>(*width) * static_cast<std::size_t>(*height); ++i) {
      rgb->push_back(pixels[i * 4 + 2]);  // BGRX to RGB
      rgb->push_back(pixels[i * 4 + 1]);
      rgb->push_back(pixels[i * 4]);
    }
    SelectObject(memoryDc, old);
    DeleteObject(bitmap);
  }
  DeleteDC(memoryDc);
  ReleaseDC(hwnd, windowDc);
  return captured;
}

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::wstring widePath;
  if (!platform::WideFromUtf8(path, &widePath)) {
    return false;
  }
  std::FILE* file = _wfopen(widePath.c_str(), L"wb");
  if (file == nullptr) {
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

void CALLBACK OnDemoTimer(HWND hwnd, UINT, UINT_PTR timer, DWORD) {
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
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
  return CaptureWindow(ui::Win32DialogOf(window).Handle(), &width, &height, &rgb) &&
         WriteFile(path, EncodePng(width, height, rgb));
}

void DemoScreenshot::Close(ui::CVantrelDlg& window) {
  window.End(IDCANCEL);
}

}  // namespace vantrel::app
