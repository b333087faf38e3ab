// The Win32 window on a monitor of another DPI: Wine has one monitor and
// never moves a window to another DPI itself, so the test sends the message
// that Windows sends then, with the rectangle Windows would suggest.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "win32_test_window.h"

namespace vantrel::ui {
namespace {

// Where a control stands, in its window's client pixels.
Rect PlaceOf(HWND control) {
  RECT place{};
  GetWindowRect(control, &place);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&place), 2);
  return Rect{place.left, place.top, place.right - place.left, place.bottom - place.top};
}

// The em height in pixels of the font a control shows its text in.
int EmOf(HWND control) {
  auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
  LOGFONTW description{};
  if (font == nullptr || GetObjectW(font, sizeof description, &description) == 0) {
    return 0;
  }
  return -description.lfHeight;
}

void ExpectPlace(HWND control, const Rect& expected) {
  const Rect place = PlaceOf(control);
  EXPECT_EQ(place.x, expected.x);
  EXPECT_EQ(place.y, expected.y);
  EXPECT_EQ(place.width, expected.width);
  EXPECT_EQ(place.height, expected.height);
}

void ChangeDpi(Win32Dialog& dialog, int dpi, RECT suggested) {
  SendMessageW(dialog.Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
               reinterpret_cast<LPARAM>(&suggested));
}

TEST(Win32DialogDpi, ANewDpiRemakesTheFontsPlacesTheControlsAnewAndTakesTheSuggestedRectangle) {
  RecordingWindow window;
  Win32Dialog& dialog = window.Dialog();
  const int dpi = dialog.Dpi();
  const int em = EmOf(window.Hwnd(kCountEdit));
  const DialogUnits units = dialog.Units();
  ASSERT_GT(em, 0);
  std::vector<Rect> places;
  for (const Win32Control& control : dialog.Controls()) {
    places.push_back(PlaceOf(control.Window()));
  }

  const RECT suggested{40, 30, 40 + 720, 30 + 520};
  ChangeDpi(dialog, 2 * dpi, suggested);
  EXPECT_EQ(dialog.Dpi(), 2 * dpi);
  // 9 points at twice the DPI: twice the em, on every control.
  EXPECT_EQ(dialog.Units().charHeight, 2 * units.charHeight);
  EXPECT_GT(dialog.Units().charWidth, units.charWidth);
  for (int id : {kNameLabel, kNameEdit, kConnectButton, kSortedList, kFirstRadio, kCountEdit}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(EmOf(window.Hwnd(id)), 2 * em);
  }
  // Controls that do not fit their text stand at the table's places in the
  // new units: (120, 21, 40, 14) and (120, 3, 50, 14).
  const DialogUnits& large = dialog.Units();
  ExpectPlace(window.Hwnd(kCountEdit), large.ToPixels(120, 21, 40, 14));
  ExpectPlace(window.Hwnd(kConnectButton), large.ToPixels(120, 3, 50, 14));
  // A label grows to its text in the new font, up to the edit beside it at
  // 40 units.
  const Rect label = PlaceOf(window.Hwnd(kNameLabel));
  EXPECT_EQ(label.x, large.ToPixelsX(5));
  EXPECT_LE(label.x + label.width, large.ToPixelsX(40));
  RECT frame{};
  GetWindowRect(dialog.Handle(), &frame);
  EXPECT_EQ(frame.left, suggested.left);
  EXPECT_EQ(frame.top, suggested.top);
  EXPECT_EQ(frame.right, suggested.right);
  EXPECT_EQ(frame.bottom, suggested.bottom);

  // Back on the first monitor: the first fonts and places.
  ChangeDpi(dialog, dpi, RECT{10, 10, 400, 300});
  EXPECT_EQ(EmOf(window.Hwnd(kCountEdit)), em);
  ASSERT_EQ(dialog.Controls().size(), places.size());
  for (std::size_t i = 0; i < places.size(); ++i) {
    SCOPED_TRACE(i);
    ExpectPlace(dialog.Controls()[i].Window(), places[i]);
  }
}

TEST(Win32DialogDpi, AFontTheProgramGaveAControlIsMadeAnewAtItsOwnSize) {
  RecordingWindow window;
  Win32Dialog& dialog = window.Dialog();
  const int dpi = dialog.Dpi();
  window.SetControlFont(kNameEdit, FontRequest{{"MS Gothic", "Noto Sans Mono CJK JP"}, 13});
  const int em = EmOf(window.Hwnd(kNameEdit));
  ASSERT_GT(em, EmOf(window.Hwnd(kCountEdit)));

  ChangeDpi(dialog, 2 * dpi, RECT{0, 0, 700, 500});
  EXPECT_EQ(EmOf(window.Hwnd(kNameEdit)), MulDiv(13, 2 * dpi, 72));
  EXPECT_EQ(EmOf(window.Hwnd(kCountEdit)), MulDiv(9, 2 * dpi, 72));
}

}  // namespace
}  // namespace vantrel::ui
