#include "ui/dialog/win32/win32_control.h"

#include <commctrl.h>

#include <algorithm>

#include "ui/dialog/win32/win32_text.h"

namespace vantrel::ui {

namespace {

std::wstring WindowText(HWND hwnd) {
  const int length = GetWindowTextLengthW(hwnd);
  if (length <= 0) {
    return std::wstring();
  }
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(hwnd, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(std::max(copied, 0)));
  return text;
}

struct WindowKind {
  const wchar_t* windowClass;
  DWORD style;
  DWORD exStyle;
};

// The window class and styles of a row's kind and style flags.
WindowKind KindOf(const ControlRow& row) {
  const unsigned style = row.style;
  switch (row.kind) {
    case ControlKind::kLabel:
    case ControlKind::kDisplay: {
      DWORD label = SS_NOPREFIX;
      if (style & kCentre) {
        label |= SS_CENTER | SS_CENTERIMAGE;
      } else if (style & kCentreVertically) {
        label |= SS_LEFTNOWORDWRAP | SS_CENTERIMAGE;
      } else {
        label |= SS_LEFTNOWORDWRAP;
      }
      if (style & kSunken) {
        label |= SS_SUNKEN;
      }
      return {L"STATIC", label, 0};
    }
    case ControlKind::kEdit: {
      DWORD edit = 0;
      if (style & kMultiLine) {
        edit |= ES_MULTILINE | ES_AUTOVSCROLL | ((style & kVerticalScroll) ? WS_VSCROLL : 0);
      } else {
        edit |= ES_AUTOHSCROLL;
      }
      edit |= ((style & kReadOnly) ? ES_READONLY : 0) | ((style & kDigitsOnly) ? ES_NUMBER : 0);
      return {L"EDIT", edit, WS_EX_CLIENTEDGE};
    }
    case ControlKind::kDropDownList:
      return {L"COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL, 0};
    case ControlKind::kPushButton:
      return {L"BUTTON", BS_PUSHBUTTON, 0};
    case ControlKind::kCheckBox:
      return {L"BUTTON", BS_AUTOCHECKBOX, 0};
    case ControlKind::kRadioButton:
      return {L"BUTTON", BS_AUTORADIOBUTTON, 0};
    case ControlKind::kGroupBox:
      return {L"BUTTON", BS_GROUPBOX, 0};
    case ControlKind::kSeparator:
      return {L"STATIC", SS_ETCHEDHORZ, 0};
    case ControlKind::kProgressBar:
      return {PROGRESS_CLASSW, WS_BORDER, 0};
  }
  return {L"STATIC", 0, 0};
}

}  // namespace

Win32Control::Win32Control(const ControlRow& row) : row_(row), text_(ShownText(row.text)) {
  layout.shown = !(row.style & kHidden);
}

bool Win32Control::IsMultiLineEdit() const {
  return Is(ControlKind::kEdit) && (row_.style & kMultiLine);
}

bool Win32Control::MakeWindow(HWND parent, const Rect& rect, bool visible,
                              bool continuesRadioGroup) {
  const WindowKind kind = KindOf(row_);
  DWORD style = WS_CHILD | kind.style | (visible ? WS_VISIBLE : 0) | (enabled_ ? 0 : WS_DISABLED) |
                ((row_.style & kTabStop) ? WS_TABSTOP : 0);
  // Every control but a radio button that goes on a group opens a group of
  // its own, so that the arrow keys move within the radio buttons alone.
  if (!continuesRadioGroup) {
    style |= WS_GROUP;
  }
  // A multi-line edit takes its text once its limit is lifted.
  const bool multiLine = IsMultiLineEdit();
  HWND made = CreateWindowExW(kind.exStyle, kind.windowClass, multiLine ? L"" : text_.c_str(),
                              style, rect.x, rect.y, rect.width, rect.height, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(row_.id & 0xFFFF)),
                              GetModuleHandleW(nullptr), nullptr);
  if (made == nullptr) {
    return false;
  }
  hwnd_ = made;
  SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  if (multiLine) {
    SendMessageW(made, EM_SETLIMITTEXT, 0, 0);  // as long as memory allows
    SetText(text_);
  }
  if (Is(ControlKind::kSeparator)) {
    // The etched line's edges may widen it as it is made: back to its place.
    SetWindowPos(made, nullptr, rect.x, rect.y, rect.width, rect.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  text_ = std::wstring();  // the window holds it now
  if (Is(ControlKind::kDropDownList)) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      SendMessageW(made, CB_INSERTSTRING, i, reinterpret_cast<LPARAM>(entries_[i].first.c_str()));
      SendMessageW(made, CB_SETITEMDATA, i, entries_[i].second);
    }
    entries_.clear();
    SendMessageW(made, CB_SETCURSEL, static_cast<WPARAM>(selection_), 0);
  }
  if (checked_) {
    SetChecked(*checked_);
  }
  return true;
}

std::wstring Win32Control::Text() const {
  return hwnd_ != nullptr ? WindowText(hwnd_) : text_;
}

void Win32Control::SetText(const std::wstring& text) {
  if (hwnd_ == nullptr) {
    text_ = text;
    return;
  }
  SetWindowTextW(hwnd_, text.c_str());
  if (IsMultiLineEdit()) {
    SendMessageW(hwnd_, EM_SETSEL, text.size(), static_cast<LPARAM>(text.size()));
    SendMessageW(hwnd_, EM_SCROLLCARET, 0, 0);
  }
}

void Win32Control::AppendText(const std::wstring& text) {
  if (hwnd_ == nullptr) {
    text_ += text;
    return;
  }
  const int length = GetWindowTextLengthW(hwnd_);
  SendMessageW(hwnd_, EM_SETSEL, length, length);
  SendMessageW(hwnd_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
  SendMessageW(hwnd_, EM_SCROLLCARET, 0, 0);
}

void Win32Control::SetGivenBytes(const std::string& bytes) {
  const std::wstring shown = ShownText(bytes);
  SetText(shown);
  given_.emplace(bytes, shown);
}

bool Win32Control::IsShowingGiven(const std::string& bytes) const {
  return given_ && given_->first == bytes && Text() == given_->second;
}

std::string Win32Control::TextAsGiven() const {
  const std::wstring shown = Text();
  if (given_ && given_->second == shown) {
    return given_->first;  // the bytes given, unchanged since
  }
  return TextFromWide(shown);
}

bool Win32Control::Enabled() const {
  return hwnd_ != nullptr ? IsWindowEnabled(hwnd_) != FALSE : enabled_;
}

void Win32Control::SetEnabled(bool enabled) {
  if (hwnd_ != nullptr) {
    EnableWindow(hwnd_, enabled ? TRUE : FALSE);
  } else {
    enabled_ = enabled;
  }
}

bool Win32Control::Checked() const {
  if (hwnd_ == nullptr) {
    return checked_.value_or(false);
  }
  return SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Win32Control::SetChecked(bool checked) {
  if (hwnd_ == nullptr) {
    checked_ = checked;  // given to the window when it is made
    return;
  }
  // A button already so is left alone: Wine restyles a radio button for
  // every check, which the connection layout's resets would pay some forty
  // times. A radio button carries the tab stop exactly while it is checked
  // (BM_SETCHECK gives or takes it).
  const LONG_PTR style = GetWindowLongPtrW(hwnd_, GWL_STYLE);
  const bool isRadio = Is(ControlKind::kRadioButton);
  if (Checked() == checked && (!isRadio || ((style & WS_TABSTOP) != 0) == checked)) {
    return;
  }
  // Checking an automatic radio button, Wine unchecks the rest of its group
  // by walking every control of the window, some hundred; the dialog has
  // unchecked them already, so the check goes in as a plain radio button's.
  const bool plainForCheck = isRadio && checked;
  if (plainForCheck) {
    SendMessageW(hwnd_, BM_SETSTYLE, BS_RADIOBUTTON, FALSE);
  }
  SendMessageW(hwnd_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  if (plainForCheck) {
    SendMessageW(hwnd_, BM_SETSTYLE, BS_AUTORADIOBUTTON, FALSE);
  }
}

int Win32Control::EntryCount() const {
  if (hwnd_ == nullptr) {
    return static_cast<int>(entries_.size());
  }
  return static_cast<int>(SendMessageW(hwnd_, CB_GETCOUNT, 0, 0));
}

std::wstring Win32Control::EntryText(int index) const {
  if (index < 0 || index >= EntryCount()) {
    return std::wstring();
  }
  if (hwnd_ == nullptr) {
    return entries_[static_cast<std::size_t>(index)].first;
  }
  const LRESULT length = SendMessageW(hwnd_, CB_GETLBTEXTLEN, index, 0);
  if (length == CB_ERR || length <= 0) {
    return std::wstring();
  }
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const LRESULT copied =
      SendMessageW(hwnd_, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
  text.resize(copied == CB_ERR ? 0 : static_cast<std::size_t>(copied));
  return text;
}

int Win32Control::EntryData(int index) const {
  if (index < 0 || index >= EntryCount()) {
    return 0;
  }
  if (hwnd_ == nullptr) {
    return entries_[static_cast<std::size_t>(index)].second;
  }
  const LRESULT data = SendMessageW(hwnd_, CB_GETITEMDATA, index, 0);
  return data == CB_ERR ? 0 : static_cast<int>(data);
}

int Win32Control::InsertEntry(int position, const std::wstring& text, int data) {
  const bool wasEmpty = EntryCount() == 0;
  if (hwnd_ == nullptr) {
    entries_.insert(entries_.begin() + position, {text, data});
    if (selection_ >= position) {
      ++selection_;  // the selected entry moves down, as in the list's window
    }
    return position;
  }
  position = static_cast<int>(
      SendMessageW(hwnd_, CB_INSERTSTRING, position, reinterpret_cast<LPARAM>(text.c_str())));
  if (position < 0) {
    return -1;
  }
  SendMessageW(hwnd_, CB_SETITEMDATA, position, data);
  if (wasEmpty) {
    SendMessageW(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);  // adding selects nothing
  }
  return position;
}

void Win32Control::ClearEntries() {
  if (hwnd_ == nullptr) {
    entries_.clear();
    selection_ = -1;
  } else {
    SendMessageW(hwnd_, CB_RESETCONTENT, 0, 0);
  }
}

void Win32Control::Select(int index) {
  const int selection = index >= 0 && index < EntryCount() ? index : -1;
  if (hwnd_ == nullptr) {
    selection_ = selection;
  } else {
    SendMessageW(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(selection), 0);
  }
}

int Win32Control::Selection() const {
  if (hwnd_ == nullptr) {
    return selection_;
  }
  const LRESULT selection = SendMessageW(hwnd_, CB_GETCURSEL, 0, 0);
  return selection == CB_ERR ? -1 : static_cast<int>(selection);
}

void Win32Control::SetFont(HFONT font, bool redraw) {
  font_ = font;
  if (hwnd_ != nullptr) {
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw ? TRUE : FALSE);
  }
}

}  // namespace vantrel::ui
