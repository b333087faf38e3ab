// The Win32 dialog's window as a whole: its caption, frame, icon, size and
// place, its first show, its timers and its presenters.
#include "ui/dialog/win32/win32_dialog.h"

#include <algorithm>

#include "ui/dialog/win32/win32_presenters.h"
#include "ui/dialog/win32/win32_text.h"

namespace vantrel::ui {

// Drives the one native window in hwnd_ with direct Win32 calls, keeping only the icons and the
// timer periods between calls. A size goes from dialog units through units_ to client pixels, then
// by way of the window's current styles to an outer size. UseDialogFrame therefore comes before
// the sizing, and the sizing before CentreOnScreen, which reads the outer rectangle. ShowWindow
// joins the window to its controls: it makes the windows still wanted, shows the dialog, then
// reports what came into view.
std::unique_ptr<DialogBackend> MakeDialogBackend(DialogHost& host) {
  return std::make_unique<Win32Dialog>(host);
}

// The cast is not checked at run time: the window's backend must be a Win32Dialog, as
// MakeDialogBackend makes it.
Win32Dialog& Win32DialogOf(const CDialogWindow& window) {
  return static_cast<Win32Dialog&>(window.Backend());
}

void Win32Dialog::SetTitle(const std::string& title) {
  SetWindowTextW(hwnd_, ShownText(title).c_str());
}

void Win32Dialog::UseDialogFrame() {
  LONG_PTR style = GetWindowLongPtrW(hwnd_, GWL_STYLE);
  style &= ~static_cast<LONG_PTR>(WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME);
  style |= WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  SetWindowLongPtrW(hwnd_, GWL_STYLE, style);
  LONG_PTR exStyle = GetWindowLongPtrW(hwnd_, GWL_EXSTYLE);
  SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, exStyle | WS_EX_DLGMODALFRAME | WS_EX_APPWINDOW);
  // Windows keeps the frame it computed earlier; SWP_FRAMECHANGED makes it compute the frame again
  // from the new styles, while place, size and order stay.
  SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void Win32Dialog::ShowApplicationIcon() {
  constexpr WORD kApplicationIcon = 128;
  HINSTANCE module = GetModuleHandleW(nullptr);
  // Loaded once and kept, because WM_SETICON makes no copy and the window goes on using these
  // handles.
  if (bigIcon_ == nullptr) {
    bigIcon_ = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(kApplicationIcon), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXICON),
                                             GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
    smallIcon_ = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(kApplicationIcon),
                                               IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
  }
  // Each size is set by itself, so one that failed to load does not hold back the other.
  if (bigIcon_ != nullptr) {
    SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_));
  }
  if (smallIcon_ != nullptr) {
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
  }
}

void Win32Dialog::SetClientSizeInUnits(int width, int height) {
  FixClientSize(Size{units_.ToPixelsX(width), units_.ToPixelsY(height)});
}

Size Win32Dialog::ClientSize() const {
  RECT inside{};
  GetClientRect(hwnd_, &inside);
  return Size{inside.right - inside.left, inside.bottom - inside.top};
}

void Win32Dialog::FixClientSize(Size size) {
  // The frame has no sizing border: the operator cannot change the size.
  RECT outside{0, 0, size.width, size.height};
  // The styles decide how much frame is added. With borders of 3 and a caption of 23, a client
  // area of 400 by 300 becomes -3, -26, 403, 303, hence 406 by 329 outside.
  AdjustWindowRectEx(&outside, static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE)));
  SetWindowPos(hwnd_, nullptr, 0, 0, outside.right - outside.left, outside.bottom - outside.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Dialog::CentreOnScreen() {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
    return;
  }
  RECT window{};
  GetWindowRect(hwnd_, &window);
  // The work area leaves out the taskbar, and its left and top need not be 0 on a second monitor.
  const RECT& area = monitor.rcWork;
  const int width = window.right - window.left;
  const int height = window.bottom - window.top;
  // In a work area 1366 by 728 at 0, 0 a window of 600 by 800 gets x = 383 and y = -36; the limit
  // below turns that y into 0.
  const int x = area.left + (area.right - area.left - width) / 2;
  const int y = area.top + (area.bottom - area.top - height) / 2;
  // The title bar stays on the screen when the window is higher than it.
  SetWindowPos(hwnd_, nullptr, std::max<int>(x, area.left), std::max<int>(y, area.top), 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Dialog::ShowWindow() {
  if (!IsWindowVisible(hwnd_)) {
    // The controls shown get their windows, in the tab order; the hidden
    // ones when they first show.
    for (Win32Control& control : controls_) {
      // A control whose handle was asked for earlier has its window already and keeps it.
      if (control.Window() == nullptr && IsWanted(control)) {
        MakeWindow(control, true);
      }
    }
  }
  ::ShowWindow(hwnd_, SW_SHOW);
  // Paints now, before the host hears of the controls shown; ReportNewlyShown must also follow the
  // show, as it reports nothing for a hidden window.
  UpdateWindow(hwnd_);
  ReportNewlyShown();
}

void Win32Dialog::SetTimer(int timerId, int periodMs) {
  // Setting a number again replaces its period and restarts the timer. The map keeps the period as
  // given: -5 runs as 0, yet TimerPeriod answers -5.
  timers_[timerId] = periodMs;
  ::SetTimer(hwnd_, static_cast<UINT_PTR>(timerId), static_cast<UINT>(std::max(periodMs, 0)),
             nullptr);
}

void Win32Dialog::KillTimer(int timerId) {
  // A number that was not set, or was killed before, erases nothing and makes no system call.
  if (timers_.erase(timerId) != 0) {
    ::KillTimer(hwnd_, static_cast<UINT_PTR>(timerId));
  }
}

bool Win32Dialog::HasTimer(int timerId) const {
  return timers_.count(timerId) != 0;
}

// -1 means no such timer, so a timer set with period -1 can be told from it only by HasTimer.
int Win32Dialog::TimerPeriod(int timerId) const {
  auto found = timers_.find(timerId);
  return found == timers_.end() ? -1 : found->second;
}

std::shared_ptr<MessagePresenter> Win32Dialog::MessageBoxes() {
  return std::make_shared<Win32MessagePresenter>();
}

std::shared_ptr<SaveFilePresenter> Win32Dialog::SaveDialogs() {
  return std::make_shared<Win32SaveFilePresenter>();
}

}  // namespace vantrel::ui
