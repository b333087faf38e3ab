// The Win32 dialog's controls in their places: made from the table in the
// dialog font's units, each made where it fits its text (a drop-down list
// as high as its opened list), since each move of a window costs Wine a new
// measure of the frame's fonts; fitted again when its text or font changes,
// and placed anew, with fonts made anew, when the DPI changes.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>

#include "ui/dialog/control_layout.h"
#include "ui/dialog/win32/win32_dialog.h"
#include "ui/dialog/win32/win32_text.h"

namespace vantrel::ui {

void Win32Dialog::CreateControls(const ControlRow* table, std::size_t count,
                                 const FontRequest& request) {
  fontRequest_ = request;
  font_ = fonts_.Make(request);
  units_ = DialogUnitsOf(font_);
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  controls_.reserve(controls_.size() + count);
  int radioGroup = -1;
  for (std::size_t i = 0; i < count; ++i) {
    const ControlRow& row = table[i];
    Win32Control control(row);
    control.layout.rightLimit = RightLimitOf(row, table, count, units_);
    control.SetFont(font_, false);
    if (row.kind == ControlKind::kRadioButton) {
      if ((row.style & kGroupStart) || radioGroup < 0) {
        radioGroup = static_cast<int>(controls_.size());
      }
      control.layout.radioGroup = radioGroup;
    }
    if (row.id != kNoId) {
      byId_[row.id] = controls_.size();
    }
    controls_.push_back(std::move(control));
  }
}

HWND Win32Dialog::WindowOf(Win32Control& control) {
  if (control.Window() == nullptr) {
    // On the screen every control shown has its window already.
    MakeWindow(control, IsWanted(control) && !IsWindowVisible(hwnd_));
  }
  return control.Window();
}

void Win32Dialog::MakeWindow(Win32Control& control, bool visible) {
  const std::size_t position = static_cast<std::size_t>(&control - controls_.data());
  const ControlRow& row = control.Row();
  const bool continuesGroup = row.kind == ControlKind::kRadioButton && !(row.style & kGroupStart) &&
                              position > 0 && controls_[position - 1].Is(ControlKind::kRadioButton);
  if (control.layout.ownFont) {
    if (HFONT own = fonts_.Make(*control.layout.ownFont)) {
      control.SetFont(own, false);
    }
  }
  const Rect rect = FittedRect(control, control.Text())
                        .value_or(units_.ToPixels(row.x, row.y, row.width, row.height));
  if (!control.MakeWindow(hwnd_, rect, visible, continuesGroup)) {
    return;
  }
  HWND made = control.Window();
  // A new child goes last in the order: after its predecessor when a later
  // control has its window already.
  HWND before = HWND_TOP;
  bool laterMade = false;
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    if (i < position && controls_[i].Window() != nullptr) {
      before = controls_[i].Window();
    }
    laterMade = laterMade || (i > position && controls_[i].Window() != nullptr);
  }
  if (laterMade) {
    SetWindowPos(made, before, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  control.layout.placed = rect;
  SetWindowSubclass(made, ControlProc, position, reinterpret_cast<DWORD_PTR>(this));
  if (control.Is(ControlKind::kDropDownList)) {
    FitClosedHeight(control);
  }
  if (control.Is(ControlKind::kProgressBar)) {
    control.Busy().ApplyTo(made, IsWanted(control));
  }
}

void Win32Dialog::PlaceFromTable(Win32Control& control) {
  if (control.Window() == nullptr) {
    return;
  }
  const ControlRow& row = control.Row();
  // A drop-down list's window is as high as its opened list; it gets its
  // closed height when it is fitted.
  const Rect rect = units_.ToPixels(row.x, row.y, row.width, row.height);
  SetWindowPos(control.Window(), nullptr, rect.x, rect.y, rect.width, rect.height,
               SWP_NOZORDER | SWP_NOACTIVATE);
  control.layout.placed = row.kind == ControlKind::kDropDownList ? Rect{} : rect;
  FitToText(control);
}

void Win32Dialog::OnDpiChanged(int dpi, const RECT& suggested) {
  if (dpi <= 0 || dpi == fonts_.Dpi()) {
    return;
  }
  // The fonts are made anew at the new DPI, then the old ones go: the
  // controls show the old ones until they are given the new.
  fonts_.ChangeDpi(dpi);
  font_ = fonts_.Make(fontRequest_);
  units_ = DialogUnitsOf(font_);
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  std::vector<ControlRow> table;
  table.reserve(controls_.size());
  for (const Win32Control& control : controls_) {
    table.push_back(control.Row());
  }
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    Win32Control& control = controls_[i];
    control.SetFont(control.layout.ownFont ? fonts_.Make(*control.layout.ownFont) : font_, false);
    control.layout.rightLimit = RightLimitOf(table[i], table.data(), table.size(), units_);
  }
  fonts_.FreeOld();
  for (Win32Control& control : controls_) {
    PlaceFromTable(control);
  }
  SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(hwnd_, nullptr, TRUE);
}

std::optional<Rect> Win32Dialog::FittedRect(const Win32Control& control, const std::wstring& text) {
  const ControlRow& row = control.Row();
  Rect rect = units_.ToPixels(row.x, row.y, row.width, ShownHeight(row));
  HFONT font = FontOf(control);
  int needed = 0;
  if (row.kind == ControlKind::kLabel && !(row.style & (kCentre | kSunken))) {
    needed = fonts_.TextWidth(font, text);
  } else if (row.kind == ControlKind::kCheckBox || row.kind == ControlKind::kRadioButton) {
    // The box, the gap after it, the text.
    needed = fonts_.CheckMarkWidth() + units_.charWidth + fonts_.TextWidth(font, text);
  } else if (row.kind == ControlKind::kDropDownList) {
    int widest = 0;
    for (int i = 0; i < control.EntryCount(); ++i) {
      widest = std::max(widest, fonts_.TextWidth(font, control.EntryText(i)));
    }
    // The frame, the margins and the arrow button around the text.
    needed = widest + GetSystemMetrics(SM_CXVSCROLL) + 2 * GetSystemMetrics(SM_CXEDGE) +
             units_.charWidth;
  } else if (row.kind != ControlKind::kDisplay) {
    return std::nullopt;
  }
  rect.width = std::max(rect.width, std::min(needed, control.layout.rightLimit - rect.x));
  if (row.kind == ControlKind::kLabel || row.kind == ControlKind::kDisplay) {
    // A font whose line is higher than its em gets its whole line: the label
    // grows as much up as down, its text centred where the table puts it.
    const int extra = fonts_.LineHeight(font) - rect.height;
    if (extra > 0) {
      rect.y -= extra / 2;
      rect.height += extra;
    }
  }
  if (row.kind == ControlKind::kDropDownList) {
    rect.height = units_.ToPixelsY(row.y + row.height) - rect.y;  // with the opened list
  }
  return rect;
}

void Win32Dialog::FitToText(Win32Control& control) {
  if (control.Window() == nullptr) {
    return;
  }
  const std::optional<Rect> fitted = FittedRect(control, control.Text());
  if (!fitted) {
    return;
  }
  const Rect& rect = *fitted;
  const Rect& placed = control.layout.placed;
  if (rect.x == placed.x && rect.y == placed.y && rect.width == placed.width &&
      rect.height == placed.height) {
    return;  // already there: nothing to move or draw
  }
  control.layout.placed = rect;
  SetWindowPos(control.Window(), nullptr, rect.x, rect.y, rect.width, rect.height,
               SWP_NOZORDER | SWP_NOACTIVATE);
  if (control.Is(ControlKind::kDropDownList)) {
    FitClosedHeight(control);
  }
}

void Win32Dialog::FitClosedHeight(const Win32Control& control) {
  // Closed, the list is as high as the table has it, not as the font's line
  // (a Japanese font's line is half an em higher than its em).
  const ControlRow& row = control.Row();
  HWND list = control.Window();
  RECT closed{};
  GetWindowRect(list, &closed);
  const int field =
      static_cast<int>(SendMessageW(list, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
  const int frame = (closed.bottom - closed.top) - field;
  const int wanted = units_.ToPixelsY(row.y + ShownHeight(row)) - units_.ToPixelsY(row.y);
  if (field > 0 && frame > 0 && wanted - frame > 0 && wanted - frame < field) {
    SendMessageW(list, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), wanted - frame);
  }
}

HFONT Win32Dialog::FontOf(const Win32Control& control) const {
  return control.Font() != nullptr ? control.Font() : font_;
}

}  // namespace vantrel::ui
