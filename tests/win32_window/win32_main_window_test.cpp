// The main window on Win32: its frame, its size from the dialog font, and
// the control table laid out inside it without overlaps.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "ui/dialog/win32/win32_dialog.h"
#include "ui/window/main_window_controls.h"
#include "ui/window/vantrel_dlg.h"

namespace vantrel::ui {
namespace {

struct MeasuredUnits {
  int charWidth;
  int emHeight;
};

// The dialog font's units measured here with GDI: "MS UI Gothic" 9 pt at the
// screen's resolution, the average width of the 52 Latin letters and the em.
MeasuredUnits MeasureDialogFont() {
  HDC screen = GetDC(nullptr);
  const int height = -MulDiv(9, GetDeviceCaps(screen, LOGPIXELSY), 72);
  HFONT font = CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_DONTCARE, L"MS UI Gothic");
  HGDIOBJ old = SelectObject(screen, font);
  SIZE letters{};
  GetTextExtentPoint32W(screen, L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52,
                        &letters);
  TEXTMETRICW metrics{};
  GetTextMetricsW(screen, &metrics);
  SelectObject(screen, old);
  DeleteObject(font);
  ReleaseDC(nullptr, screen);
  return MeasuredUnits{(letters.cx / 26 + 1) / 2, metrics.tmHeight - metrics.tmInternalLeading};
}

DialogEnvironment TestEnvironment() {
  DialogEnvironment environment;
  environment.enumerateAdapters = [](hostnet::AdapterList& list) { list.count = 0; };
  return environment;
}

bool Overlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TEST(Win32MainWindow, IsADialogBoxWithTitleBarSystemMenuAndCloseBoxOnly) {
  CVantrelDlg window(TestEnvironment());
  HWND hwnd = Win32DialogOf(window).Handle();
  const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
  const LONG_PTR exStyle = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
  EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
  EXPECT_NE(style & WS_SYSMENU, 0);
  EXPECT_NE(style & DS_MODALFRAME, 0);
  EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), 0);
  EXPECT_NE(exStyle & WS_EX_APPWINDOW, 0);  // a task-bar button of its own
  wchar_t caption[32] = {};
  GetWindowTextW(hwnd, caption, 32);
  EXPECT_STREQ(caption, L"Vantrel");
  wchar_t windowClass[16] = {};
  GetClassNameW(hwnd, windowClass, 16);
  EXPECT_STREQ(windowClass, L"#32770");  // the dialog manager's window
}

TEST(Win32MainWindow, ItsSizeInPixelsFollowsTheDialogFont) {
  const MeasuredUnits units = MeasureDialogFont();
  ASSERT_GT(units.charWidth, 0);
  ASSERT_GT(units.emHeight, 0);
  CVantrelDlg window(TestEnvironment());
  const Size size = window.Backend().ClientSize();
  // 491 x 407 dialog units, rounded to the nearest pixel.
  EXPECT_EQ(size.width, (491 * units.charWidth + 2) / 4);
  EXPECT_EQ(size.height, (407 * units.emHeight + 4) / 8);
  std::printf("dialog units %d x %d px: window inside %d x %d px\n", units.charWidth,
              units.emHeight, size.width, size.height);
}

TEST(Win32MainWindow, EveryControlOfTheTableIsInsideTheWindowWithoutOverlaps) {
  CVantrelDlg window(TestEnvironment());
  Win32Dialog& dialog = Win32DialogOf(window);
  ASSERT_EQ(dialog.Controls().size(), kMainWindowControlCount);
  RECT inside{};
  GetClientRect(dialog.Handle(), &inside);
  struct Placed {
    int id;
    RECT table;  // in dialog units (a drop-down list closed)
    RECT rect;   // in pixels
  };
  std::vector<Placed> placed;
  for (std::size_t i = 0; i < kMainWindowControlCount; ++i) {
    const ControlRow& row = kMainWindowControls[i];
    const Win32Control& control = dialog.Controls()[i];
    ASSERT_NE(control.Window(), nullptr) << "row " << i;
    EXPECT_EQ(GetParent(control.Window()), dialog.Handle());
    if (row.id != kNoId) {
      EXPECT_EQ(GetDlgCtrlID(control.Window()), row.id);
    }
    RECT rect{};
    GetWindowRect(control.Window(), &rect);
    MapWindowPoints(nullptr, dialog.Handle(), reinterpret_cast<POINT*>(&rect), 2);
    EXPECT_GE(rect.left, inside.left) << "row " << i;
    EXPECT_GE(rect.top, inside.top) << "row " << i;
    EXPECT_LE(rect.right, inside.right) << "row " << i;
    EXPECT_LE(rect.bottom, inside.bottom) << "row " << i;
    if (!(row.style & kHidden) && row.kind != ControlKind::kGroupBox) {
      const int height = row.kind == ControlKind::kDropDownList ? 14 : row.height;
      placed.push_back(Placed{row.id, RECT{row.x, row.y, row.x + row.width, row.y + height}, rect});
    }
  }
  // Controls that do not overlap in the table (the status line lies under
  // the busy bar there) do not overlap on the screen.
  for (std::size_t a = 0; a < placed.size(); ++a) {
    for (std::size_t b = a + 1; b < placed.size(); ++b) {
      if (Overlap(placed[a].table, placed[b].table)) {
        continue;
      }
      EXPECT_FALSE(Overlap(placed[a].rect, placed[b].rect))
          << placed[a].id << " and " << placed[b].id << " overlap: (" << placed[a].rect.left << ","
          << placed[a].rect.top << ")-(" << placed[a].rect.right << "," << placed[a].rect.bottom
          << ") and (" << placed[b].rect.left << "," << placed[b].rect.top << ")-("
          << placed[b].rect.right << "," << placed[b].rect.bottom << ")";
    }
  }
}

}  // namespace
}  // namespace vantrel::ui
