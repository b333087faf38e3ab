/*
 * Setters change only the members; ApplyTo then copies them to the bar's window, and PaintCount
 * draws the count on top from the same members. The caller therefore has to call ApplyTo after a
 * change for the window to follow.
 */
#include "ui/dialog/win32/win32_busy_bar.h"

#include <commctrl.h>

#include "ui/dialog/dialog_window.h"
#include "ui/dialog/win32/win32_text.h"

namespace vantrel::ui {

namespace {

// The marquee's step in milliseconds.
constexpr UINT kMarqueeStepMs = 30;

}  // namespace

void Win32BusyBar::SetRange(int minimum, int maximum) {
  minimum_ = minimum;
  maximum_ = maximum;
  touched_ = true;
  if (value_ < minimum || value_ > maximum) {
    value_ = minimum;
  }
}

// With the range 0 to 100, 101 returns false and changes nothing; in the marquee's range (0, 0)
// only 0 is accepted.
bool Win32BusyBar::SetValue(int value) {
  if (value < minimum_ || value > maximum_) {
    return false;
  }
  value_ = value;
  touched_ = true;
  return true;
}

std::string Win32BusyBar::Text() const {
  return countShown_ ? FormatText("%d / %d 件", value_, maximum_) : std::string();
}

void Win32BusyBar::ApplyTo(HWND bar, bool shown) const {
  if (bar == nullptr || !touched_) {
    return;
  }
  const LONG_PTR style = GetWindowLongPtrW(bar, GWL_STYLE);
  if (IsMarquee()) {
    SetWindowLongPtrW(bar, GWL_STYLE, style | PBS_MARQUEE);
    RunMarquee(bar, shown);
  } else {
    // The marquee is stopped while the bar still has the marquee style, which the next line
    // removes.
    SendMessageW(bar, PBM_SETMARQUEE, FALSE, 0);
    SetWindowLongPtrW(bar, GWL_STYLE, style & ~static_cast<LONG_PTR>(PBS_MARQUEE));
    // The range goes before the position, because the bar clamps a position to its current range:
    // 150 would become 100 under an old 0 to 100.
    SendMessageW(bar, PBM_SETRANGE32, minimum_, maximum_);
    SendMessageW(bar, PBM_SETPOS, value_, 0);
  }
  InvalidateRect(bar, nullptr, TRUE);
}

void Win32BusyBar::RunMarquee(HWND bar, bool shown) const {
  if (bar != nullptr && IsMarquee()) {
    SendMessageW(bar, PBM_SETMARQUEE, shown ? TRUE : FALSE, kMarqueeStepMs);
  }
}

void Win32BusyBar::PaintCount(HWND bar, HFONT font) const {
  const std::string text = Text();
  if (text.empty()) {
    return;
  }
  const std::wstring shown = ShownText(text);
  HDC dc = GetDC(bar);
  RECT inside{};
  GetClientRect(bar, &inside);
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &inside,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  // The old font goes back before the release; the passed font stays the caller's.
  SelectObject(dc, old);
  ReleaseDC(bar, dc);
}

}  // namespace vantrel::ui
