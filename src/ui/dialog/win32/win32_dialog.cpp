#include "ui/dialog/win32/win32_dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "ui/dialog/control_layout.h"
#include "ui/dialog/win32/win32_presenters.h"
#include "ui/dialog/win32/win32_text.h"

namespace vantrel::ui {

namespace {

// The last number of the application's message range.
constexpr UINT kLastAppMessage = 0xBFFF;
// Marks a posted message whose lParam is a body of ours.
constexpr WPARAM kBodyTag = 0x56544C42;
// The busy bar's marquee step in milliseconds.
constexpr UINT kMarqueeStepMs = 30;

std::atomic<int> liveBodies{0};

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

// "\r\n" for every line break, as a multi-line edit shows them.
std::wstring WithCrLf(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\n' && (i == 0 || text[i - 1] != L'\r')) {
      out += L'\r';
    }
    out += text[i];
  }
  return out;
}

std::wstring WithoutCr(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!(text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n')) {
      out += text[i];
    }
  }
  return out;
}

bool IsDigits(const std::wstring& text, std::size_t from) {
  for (std::size_t i = from; i < text.size(); ++i) {
    if (text[i] < L'0' || text[i] > L'9') {
      return false;
    }
  }
  return true;
}

// A sign, then digits; both may be missing.
bool IsSignedDigits(const std::wstring& text) {
  const bool sign = !text.empty() && (text[0] == L'+' || text[0] == L'-');
  return IsDigits(text, sign ? 1 : 0);
}

// The edit's text as it would be with `typed` typed into it now: over the
// selection, or at the caret.
std::wstring TextAfterTyping(HWND edit, const std::wstring& typed) {
  std::wstring text = WindowText(edit);
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  start = std::min<DWORD>(start, static_cast<DWORD>(text.size()));
  end = std::clamp<DWORD>(end, start, static_cast<DWORD>(text.size()));
  return text.replace(start, end - start, typed);
}

// The clipboard's text up to its first line break.
bool FirstLineOfClipboard(HWND owner, std::wstring* line) {
  if (!OpenClipboard(owner)) {
    return false;
  }
  bool found = false;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* text = static_cast<const wchar_t*>(GlobalLock(data))) {
      std::wstring all(text);
      GlobalUnlock(data);
      *line = all.substr(0, all.find_first_of(L"\r\n"));
      found = true;
    }
  }
  CloseClipboard();
  return found;
}

int CALLBACK NoteFontFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

bool IsFontInstalled(const std::wstring& face) {
  if (face.empty() || face.size() >= LF_FACESIZE) {
    return false;
  }
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  face.copy(wanted.lfFaceName, face.size());
  bool found = false;
  HDC dc = GetDC(nullptr);
  EnumFontFamiliesExW(dc, &wanted, NoteFontFound, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, dc);
  return found;
}

// An in-memory dialog template without items: the window alone, hidden,
// with a title bar, the system menu, a modal dialog frame and a task-bar
// button of its own.
std::vector<WORD> EmptyDialogTemplate() {
  std::vector<WORD> words;
  auto put32 = [&words](DWORD value) {
    words.push_back(LOWORD(value));
    words.push_back(HIWORD(value));
  };
  words.push_back(1);       // dlgVer
  words.push_back(0xFFFF);  // signature: DLGTEMPLATEEX
  put32(0);                 // helpID
  put32(WS_EX_DLGMODALFRAME | WS_EX_APPWINDOW);
  put32(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);
  words.push_back(0);  // no items
  words.push_back(0);  // x, y, cx, cy: sized later from the controls' units
  words.push_back(0);
  words.push_back(0);
  words.push_back(0);
  words.push_back(0);  // no menu
  words.push_back(0);  // the dialog class
  words.push_back(0);  // an empty title
  words.push_back(0);  // padding to a DWORD boundary
  return words;
}

}  // namespace

std::wstring Win32FontFace(const FontRequest& request) {
  std::wstring chosen;
  for (const std::string& name : request.names) {
    chosen = ShownText(name);
    if (IsFontInstalled(chosen)) {
      break;
    }
  }
  return chosen;
}

Win32Dialog::Win32Dialog(DialogHost& host) : host_(host) {
  INITCOMMONCONTROLSEX classes{sizeof classes, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&classes);
  measureDc_ = CreateCompatibleDC(nullptr);
  dpi_ = ScreenDpi();
  std::vector<WORD> dialog = EmptyDialogTemplate();
  hwnd_ = CreateDialogIndirectParamW(GetModuleHandleW(nullptr),
                                     reinterpret_cast<LPCDLGTEMPLATEW>(dialog.data()), nullptr,
                                     DialogProc, reinterpret_cast<LPARAM>(this));
}

Win32Dialog::~Win32Dialog() {
  FreeQueuedBodies();
  if (hwnd_ != nullptr) {
    // Whatever the destruction reports (a control losing the focus) reaches
    // nobody: the window's object is going.
    SetWindowLongPtrW(hwnd_, DWLP_USER, 0);
    for (const auto& timer : timers_) {
      ::KillTimer(hwnd_, static_cast<UINT_PTR>(timer.first));
    }
    DestroyWindow(hwnd_);
  }
  if (measureDc_ != nullptr) {
    DeleteDC(measureDc_);
  }
  FreeFonts(std::move(fonts_));
  if (bigIcon_ != nullptr) {
    DestroyIcon(bigIcon_);
  }
  if (smallIcon_ != nullptr) {
    DestroyIcon(smallIcon_);
  }
}

std::unique_ptr<DialogBackend> MakeDialogBackend(DialogHost& host) {
  return std::make_unique<Win32Dialog>(host);
}

Win32Dialog& Win32DialogOf(const CDialogWindow& window) {
  return static_cast<Win32Dialog&>(window.Backend());
}

int Win32Dialog::LiveBodies() {
  return liveBodies.load();
}

void Win32Dialog::Queue(PostedMessage message) {
  const UINT number = message.message >= WM_APP && message.message <= kLastAppMessage
                          ? message.message
                          : static_cast<UINT>(WM_APP);
  std::unique_ptr<PostedMessage> body = std::make_unique<PostedMessage>(std::move(message));
  ++liveBodies;
  if (hwnd_ != nullptr &&
      PostMessageW(hwnd_, number, kBodyTag, reinterpret_cast<LPARAM>(body.get()))) {
    body.release();  // the window's procedure owns it now
    return;
  }
  --liveBodies;  // freed here as the post failed
}

void Win32Dialog::FreeQueuedBodies() {
  if (hwnd_ == nullptr) {
    return;
  }
  MSG message;
  while (PeekMessageW(&message, hwnd_, WM_APP, kLastAppMessage, PM_REMOVE)) {
    if (message.wParam == kBodyTag) {
      delete reinterpret_cast<PostedMessage*>(message.lParam);
      --liveBodies;
    }
  }
}

INT_PTR CALLBACK Win32Dialog::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
    reinterpret_cast<Win32Dialog*>(lParam)->hwnd_ = hwnd;
    return FALSE;  // the focus is set by the program
  }
  auto* self = reinterpret_cast<Win32Dialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
  if (self == nullptr) {
    if (message >= WM_APP && message <= kLastAppMessage && wParam == kBodyTag) {
      delete reinterpret_cast<PostedMessage*>(lParam);
      --liveBodies;
      return TRUE;
    }
    return FALSE;
  }
  return self->OnMessage(message, wParam, lParam);
}

INT_PTR Win32Dialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_APP && message <= kLastAppMessage && wParam == kBodyTag) {
    std::unique_ptr<PostedMessage> body(reinterpret_cast<PostedMessage*>(lParam));
    --liveBodies;
    if (!ended_) {
      host_.OnPostedMessage(*body);
    }
    return TRUE;
  }
  switch (message) {
    case WM_COMMAND: {
      const int code = HIWORD(wParam);
      auto* control = lParam != 0 ? FindByHandle(reinterpret_cast<HWND>(lParam)) : nullptr;
      if (control == nullptr) {
        if (LOWORD(wParam) == IDCANCEL) {
          End(IDCANCEL);  // Esc
        }
        return TRUE;  // IDOK (Enter) does nothing
      }
      const int id = control->row.id;
      if (id == kNoId) {
        return TRUE;
      }
      switch (control->row.kind) {
        case ControlKind::kPushButton:
        case ControlKind::kCheckBox:
        case ControlKind::kRadioButton:
          if (code == BN_CLICKED) {
            host_.OnCommand(id, Notification::kClicked);
          }
          break;
        case ControlKind::kEdit:
          if (code == EN_KILLFOCUS) {
            host_.OnCommand(id, Notification::kKillFocus);
          }
          break;
        case ControlKind::kDropDownList:
          if (code == CBN_SELCHANGE) {
            host_.OnCommand(id, Notification::kSelectionChanged);
          }
          break;
        default:
          break;
      }
      return TRUE;
    }
    case WM_TIMER:
      if (timers_.count(static_cast<int>(wParam)) != 0) {
        host_.OnTimer(static_cast<int>(wParam));
      }
      return TRUE;
    case WM_CLOSE:
      End(IDCANCEL);
      return TRUE;
    case WM_DPICHANGED:
      OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return TRUE;
    default:
      return FALSE;
  }
}

LRESULT CALLBACK Win32Dialog::ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                          UINT_PTR subclass, DWORD_PTR data) {
  auto* self = reinterpret_cast<Win32Dialog*>(data);
  if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(hwnd, ControlProc, subclass);
    return DefSubclassProc(hwnd, message, wParam, lParam);
  }
  if (subclass >= self->controls_.size() || self->controls_[subclass].hwnd != hwnd) {
    return DefSubclassProc(hwnd, message, wParam, lParam);
  }
  return self->OnControlMessage(self->controls_[subclass], message, wParam, lParam);
}

LRESULT Win32Dialog::OnControlMessage(Win32Control& control, UINT message, WPARAM wParam,
                                      LPARAM lParam) {
  HWND hwnd = control.hwnd;
  const unsigned style = control.row.style;
  if (control.row.kind == ControlKind::kEdit && !(style & kMultiLine)) {
    if (message == WM_CHAR) {
      const auto typed = static_cast<wchar_t>(wParam);
      if (typed == L'\r' || typed == L'\n') {
        return 0;  // one line only
      }
      // Control characters (backspace, the clipboard's keys) pass.
      if (typed >= 0x20 && (style & kDigitsOnly) && !(typed >= L'0' && typed <= L'9')) {
        return 0;
      }
      if (typed >= 0x20 && (style & kSignedDigits) &&
          !IsSignedDigits(TextAfterTyping(hwnd, std::wstring(1, typed)))) {
        return 0;
      }
    } else if (message == WM_PASTE && !(style & kReadOnly)) {
      // What comes before the first line break goes in; the rest is left.
      std::wstring line;
      if (FirstLineOfClipboard(hwnd, &line)) {
        SendMessageW(hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(line.c_str()));
      }
      return 0;
    }
  }
  if (control.row.kind == ControlKind::kProgressBar && message == WM_PAINT) {
    const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
    PaintBusyCount(control);
    return result;
  }
  return DefSubclassProc(hwnd, message, wParam, lParam);
}

void Win32Dialog::PaintBusyCount(const Win32Control& control) {
  const std::string text = BusyText(control.row.id);
  if (text.empty()) {
    return;
  }
  const std::wstring shown = ShownText(text);
  HDC dc = GetDC(control.hwnd);
  RECT inside{};
  GetClientRect(control.hwnd, &inside);
  HGDIOBJ old = SelectObject(dc, control.font != nullptr ? control.font : font_);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &inside,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(control.hwnd, dc);
}

HFONT Win32Dialog::MakeFont(const FontRequest& request) {
  // Each font once: the controls that ask for the same one share it, and
  // its face is looked for among the installed fonts once.
  FontKey key{request.names, request.pointSize};
  auto made = fonts_.find(key);
  if (made != fonts_.end()) {
    return made->second;
  }
  const std::wstring face = Win32FontFace(request);
  HFONT font = CreateFontW(FontHeightForPoints(request.pointSize, dpi_), 0, 0, 0, FW_NORMAL, FALSE,
                           FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.c_str());
  if (font != nullptr) {
    fonts_.emplace(std::move(key), font);
  }
  return font;
}

void Win32Dialog::FreeFonts(std::map<FontKey, HFONT> fonts) {
  for (const auto& [key, font] : fonts) {
    DeleteObject(font);
  }
  // A new font may get a freed font's handle: nothing measured with the old
  // one may count for it.
  textWidths_.clear();
  lineHeights_.clear();
}

void Win32Dialog::OnDpiChanged(int dpi, const RECT& suggested) {
  if (dpi <= 0 || dpi == dpi_) {
    return;
  }
  // The fonts are made anew at the new DPI, then the old ones go: the
  // controls show the old ones until they are given the new.
  std::map<FontKey, HFONT> old;
  old.swap(fonts_);
  dpi_ = dpi;
  checkMarkWidth_ = -1;
  font_ = MakeFont(fontRequest_);
  units_ = DialogUnitsOf(font_);
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  std::vector<ControlRow> table;
  table.reserve(controls_.size());
  for (const Win32Control& control : controls_) {
    table.push_back(control.row);
  }
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    Win32Control& control = controls_[i];
    control.font = control.ownFont ? MakeFont(*control.ownFont) : font_;
    control.rightLimit = RightLimitOf(table[i], table.data(), table.size(), units_);
    if (control.hwnd != nullptr) {
      SendMessageW(control.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(control.font), FALSE);
    }
  }
  FreeFonts(std::move(old));
  for (Win32Control& control : controls_) {
    PlaceFromTable(control);
  }
  SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void Win32Dialog::CreateControls(const ControlRow* table, std::size_t count,
                                 const FontRequest& request) {
  fontRequest_ = request;
  font_ = MakeFont(request);
  units_ = DialogUnitsOf(font_);
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  controls_.reserve(controls_.size() + count);
  int radioGroup = -1;
  for (std::size_t i = 0; i < count; ++i) {
    const ControlRow& row = table[i];
    Win32Control control{};
    control.row = row;
    control.rightLimit = RightLimitOf(row, table, count, units_);
    control.shown = !(row.style & kHidden);
    control.font = font_;
    control.text = ShownText(row.text);
    if (row.kind == ControlKind::kRadioButton) {
      if ((row.style & kGroupStart) || radioGroup < 0) {
        radioGroup = static_cast<int>(controls_.size());
      }
      control.radioGroup = radioGroup;
    }
    const std::size_t position = controls_.size();
    if (row.id != kNoId) {
      byId_[row.id] = position;
    }
    controls_.push_back(std::move(control));
  }
}

bool Win32Dialog::IsWanted(const Win32Control& control) const {
  return control.shown && IsPaneChainShown(control.pane);
}

HWND Win32Dialog::WindowOf(Win32Control& control) {
  if (control.hwnd == nullptr) {
    // On the screen every control shown has its window already.
    MakeWindow(control, IsWanted(control) && !IsWindowVisible(hwnd_));
  }
  return control.hwnd;
}

void Win32Dialog::MakeWindow(Win32Control& control, bool visible) {
  const std::size_t position = static_cast<std::size_t>(&control - controls_.data());
  const ControlRow& row = control.row;
  const unsigned style = row.style;
  DWORD windowStyle = WS_CHILD | (visible ? WS_VISIBLE : 0) | (control.enabled ? 0 : WS_DISABLED);
  if (style & kTabStop) {
    windowStyle |= WS_TABSTOP;
  }
  // Every control but a radio button that goes on a group opens a group of
  // its own, so that the arrow keys move within the radio buttons alone.
  const bool continuesGroup = row.kind == ControlKind::kRadioButton && !(style & kGroupStart) &&
                              position > 0 &&
                              controls_[position - 1].row.kind == ControlKind::kRadioButton;
  if (!continuesGroup) {
    windowStyle |= WS_GROUP;
  }
  DWORD exStyle = 0;
  const wchar_t* windowClass = L"STATIC";
  switch (row.kind) {
    case ControlKind::kLabel:
    case ControlKind::kDisplay:
      windowStyle |= SS_NOPREFIX;
      if (style & kCentre) {
        windowStyle |= SS_CENTER | SS_CENTERIMAGE;
      } else if (style & kCentreVertically) {
        windowStyle |= SS_LEFTNOWORDWRAP | SS_CENTERIMAGE;
      } else {
        windowStyle |= SS_LEFTNOWORDWRAP;
      }
      if (style & kSunken) {
        windowStyle |= SS_SUNKEN;
      }
      break;
    case ControlKind::kEdit:
      windowClass = L"EDIT";
      exStyle |= WS_EX_CLIENTEDGE;
      if (style & kMultiLine) {
        windowStyle |= ES_MULTILINE | ES_AUTOVSCROLL;
        if (style & kVerticalScroll) {
          windowStyle |= WS_VSCROLL;
        }
      } else {
        windowStyle |= ES_AUTOHSCROLL;
      }
      if (style & kReadOnly) {
        windowStyle |= ES_READONLY;
      }
      if (style & kDigitsOnly) {
        windowStyle |= ES_NUMBER;
      }
      break;
    case ControlKind::kDropDownList:
      windowClass = L"COMBOBOX";
      windowStyle |= CBS_DROPDOWNLIST | WS_VSCROLL;
      break;
    case ControlKind::kPushButton:
      windowClass = L"BUTTON";
      windowStyle |= BS_PUSHBUTTON;
      break;
    case ControlKind::kCheckBox:
      windowClass = L"BUTTON";
      windowStyle |= BS_AUTOCHECKBOX;
      break;
    case ControlKind::kRadioButton:
      windowClass = L"BUTTON";
      windowStyle |= BS_AUTORADIOBUTTON;
      break;
    case ControlKind::kGroupBox:
      windowClass = L"BUTTON";
      windowStyle |= BS_GROUPBOX;
      break;
    case ControlKind::kSeparator:
      windowStyle |= SS_ETCHEDHORZ;
      break;
    case ControlKind::kProgressBar:
      windowClass = PROGRESS_CLASSW;
      windowStyle |= WS_BORDER;
      break;
  }
  if (control.ownFont) {
    if (HFONT own = MakeFont(*control.ownFont)) {
      control.font = own;
    }
  }
  // Every control is made where it fits its text and entries (a drop-down
  // list as high as its opened list): each move of a window costs Wine a new
  // measure of the frame's fonts.
  const Rect rect = FittedRect(control, control.text)
                        .value_or(units_.ToPixels(row.x, row.y, row.width, row.height));
  // A multi-line edit takes its text once its limit is lifted.
  const bool multiLine = row.kind == ControlKind::kEdit && (style & kMultiLine);
  HWND made = CreateWindowExW(exStyle, windowClass, multiLine ? L"" : control.text.c_str(),
                              windowStyle, rect.x, rect.y, rect.width, rect.height, hwnd_,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(row.id & 0xFFFF)),
                              GetModuleHandleW(nullptr), nullptr);
  if (made == nullptr) {
    return;
  }
  // A new child goes last in the order: after its predecessor when a later
  // control has its window already.
  HWND before = HWND_TOP;
  bool laterMade = false;
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    if (i < position && controls_[i].hwnd != nullptr) {
      before = controls_[i].hwnd;
    }
    laterMade = laterMade || (i > position && controls_[i].hwnd != nullptr);
  }
  if (laterMade) {
    SetWindowPos(made, before, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(control.font), FALSE);
  if (multiLine) {
    SendMessageW(made, EM_SETLIMITTEXT, 0, 0);  // as long as memory allows
    SetWindowTextW(made, control.text.c_str());
    const auto end = static_cast<WPARAM>(control.text.size());
    SendMessageW(made, EM_SETSEL, end, static_cast<LPARAM>(end));
    SendMessageW(made, EM_SCROLLCARET, 0, 0);
  }
  if (row.kind == ControlKind::kSeparator) {
    // The etched line's edges may widen it as it is made: back to its place.
    SetWindowPos(made, nullptr, rect.x, rect.y, rect.width, rect.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  control.placed = rect;
  SetWindowSubclass(made, ControlProc, position, reinterpret_cast<DWORD_PTR>(this));
  control.hwnd = made;
  control.text = std::wstring();  // the window holds it now
  if (row.kind == ControlKind::kDropDownList) {
    for (std::size_t i = 0; i < control.entries.size(); ++i) {
      SendMessageW(made, CB_INSERTSTRING, i,
                   reinterpret_cast<LPARAM>(control.entries[i].first.c_str()));
      SendMessageW(made, CB_SETITEMDATA, i, control.entries[i].second);
    }
    control.entries.clear();
    SendMessageW(made, CB_SETCURSEL, static_cast<WPARAM>(control.selection), 0);
    FitClosedHeight(control);
  }
  if (control.checked) {
    SetCheck(control, *control.checked);
  }
  ApplyBusy(control);
}

std::wstring Win32Dialog::TextOf(const Win32Control& control) const {
  return control.hwnd != nullptr ? WindowText(control.hwnd) : control.text;
}

void Win32Dialog::PutText(Win32Control& control, const std::wstring& text) {
  if (control.hwnd != nullptr) {
    SetWindowTextW(control.hwnd, text.c_str());
  } else {
    control.text = text;
  }
}

void Win32Dialog::PlaceFromTable(Win32Control& control) {
  if (control.hwnd == nullptr) {
    return;
  }
  const ControlRow& row = control.row;
  // A drop-down list's window is as high as its opened list; it gets its
  // closed height when it is fitted.
  const Rect rect = units_.ToPixels(row.x, row.y, row.width, row.height);
  SetWindowPos(control.hwnd, nullptr, rect.x, rect.y, rect.width, rect.height,
               SWP_NOZORDER | SWP_NOACTIVATE);
  control.placed = row.kind == ControlKind::kDropDownList ? Rect{} : rect;
  FitToText(control);
}

int Win32Dialog::TextWidth(const Win32Control& control, const std::wstring& text) {
  HFONT font = control.font != nullptr ? control.font : font_;
  if (text.empty() || measureDc_ == nullptr) {
    return 0;
  }
  auto key = std::make_pair(font, text);
  auto known = textWidths_.find(key);
  if (known != textWidths_.end()) {
    return known->second;
  }
  SelectObject(measureDc_, font);
  SIZE extent{};
  GetTextExtentPoint32W(measureDc_, text.c_str(), static_cast<int>(text.size()), &extent);
  textWidths_.emplace(std::move(key), extent.cx);
  return extent.cx;
}

int Win32Dialog::CheckMarkWidth() {
  // Wine measures the menu font anew for each call: asked once per DPI.
  if (checkMarkWidth_ < 0) {
    checkMarkWidth_ = GetSystemMetrics(SM_CXMENUCHECK);
  }
  return checkMarkWidth_;
}

int Win32Dialog::LineHeight(HFONT font) {
  auto known = lineHeights_.find(font);
  if (known != lineHeights_.end()) {
    return known->second;
  }
  TEXTMETRICW metrics{};
  if (measureDc_ != nullptr) {
    SelectObject(measureDc_, font);
    GetTextMetricsW(measureDc_, &metrics);
  }
  lineHeights_[font] = metrics.tmHeight;
  return metrics.tmHeight;
}

std::optional<Rect> Win32Dialog::FittedRect(const Win32Control& control, const std::wstring& text) {
  const ControlRow& row = control.row;
  Rect rect = units_.ToPixels(row.x, row.y, row.width, ShownHeight(row));
  int needed = 0;
  if (row.kind == ControlKind::kLabel && !(row.style & (kCentre | kSunken))) {
    needed = TextWidth(control, text);
  } else if (row.kind == ControlKind::kCheckBox || row.kind == ControlKind::kRadioButton) {
    // The box, the gap after it, the text.
    needed = CheckMarkWidth() + units_.charWidth + TextWidth(control, text);
  } else if (row.kind == ControlKind::kDropDownList) {
    int widest = 0;
    const int count = ListCount(row.id);
    for (int i = 0; i < count; ++i) {
      widest = std::max(widest, TextWidth(control, ShownText(ListEntryText(row.id, i))));
    }
    // The frame, the margins and the arrow button around the text.
    needed = widest + GetSystemMetrics(SM_CXVSCROLL) + 2 * GetSystemMetrics(SM_CXEDGE) +
             units_.charWidth;
  } else if (row.kind != ControlKind::kDisplay) {
    return std::nullopt;
  }
  rect.width = std::max(rect.width, std::min(needed, control.rightLimit - rect.x));
  if (row.kind == ControlKind::kLabel || row.kind == ControlKind::kDisplay) {
    // A font whose line is higher than its em gets its whole line: the label
    // grows as much up as down, its text centred where the table puts it.
    const int extra = LineHeight(control.font != nullptr ? control.font : font_) - rect.height;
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
  if (control.hwnd == nullptr) {
    return;
  }
  const std::optional<Rect> fitted = FittedRect(control, WindowText(control.hwnd));
  if (!fitted) {
    return;
  }
  const Rect& rect = *fitted;
  if (rect.x == control.placed.x && rect.y == control.placed.y &&
      rect.width == control.placed.width && rect.height == control.placed.height) {
    return;  // already there: nothing to move or draw
  }
  control.placed = rect;
  SetWindowPos(control.hwnd, nullptr, rect.x, rect.y, rect.width, rect.height,
               SWP_NOZORDER | SWP_NOACTIVATE);
  if (control.row.kind == ControlKind::kDropDownList) {
    FitClosedHeight(control);
  }
}

void Win32Dialog::FitClosedHeight(const Win32Control& control) {
  // Closed, the list is as high as the table has it, not as the font's line
  // (a Japanese font's line is half an em higher than its em).
  const ControlRow& row = control.row;
  RECT closed{};
  GetWindowRect(control.hwnd, &closed);
  const int field =
      static_cast<int>(SendMessageW(control.hwnd, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
  const int frame = (closed.bottom - closed.top) - field;
  const int wanted = units_.ToPixelsY(row.y + ShownHeight(row)) - units_.ToPixelsY(row.y);
  if (field > 0 && frame > 0 && wanted - frame > 0 && wanted - frame < field) {
    SendMessageW(control.hwnd, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), wanted - frame);
  }
}

Win32Control* Win32Dialog::Find(int id) {
  auto found = byId_.find(id);
  return found == byId_.end() ? nullptr : &controls_[found->second];
}

const Win32Control* Win32Dialog::Find(int id) const {
  auto found = byId_.find(id);
  return found == byId_.end() ? nullptr : &controls_[found->second];
}

Win32Control* Win32Dialog::FindByHandle(HWND hwnd) {
  for (Win32Control& control : controls_) {
    if (control.hwnd == hwnd) {
      return &control;
    }
  }
  return nullptr;
}

HWND Win32Dialog::Control(int id) {
  Win32Control* control = Find(id);
  return control == nullptr ? nullptr : WindowOf(*control);
}

const std::vector<Win32Control>& Win32Dialog::Controls() {
  for (Win32Control& control : controls_) {
    WindowOf(control);
  }
  return controls_;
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
  SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void Win32Dialog::ShowApplicationIcon() {
  constexpr WORD kApplicationIcon = 128;
  HINSTANCE module = GetModuleHandleW(nullptr);
  if (bigIcon_ == nullptr) {
    bigIcon_ = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(kApplicationIcon), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXICON),
                                             GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
    smallIcon_ = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(kApplicationIcon),
                                               IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
  }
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
  const RECT& area = monitor.rcWork;
  const int width = window.right - window.left;
  const int height = window.bottom - window.top;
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
      if (control.hwnd == nullptr && IsWanted(control)) {
        MakeWindow(control, true);
      }
    }
  }
  ::ShowWindow(hwnd_, SW_SHOW);
  UpdateWindow(hwnd_);
  ReportNewlyShown();
}

bool Win32Dialog::HandleQueuedMessage(MSG& message) {
  if (message.message == WM_QUIT) {
    return false;
  }
  // A key-down of Enter is dropped before any control or the window sees it.
  if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN &&
      (message.hwnd == hwnd_ || IsChild(hwnd_, message.hwnd))) {
    return true;
  }
  if (!IsDialogMessageW(hwnd_, &message)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return true;
}

int Win32Dialog::RunModal() {
  ShowWindow();
  MSG message;
  while (!ended_) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == -1) {
      break;
    }
    if (got == 0) {
      PostQuitMessage(static_cast<int>(message.wParam));  // for the loop around this one
      break;
    }
    HandleQueuedMessage(message);
  }
  return result_;
}

void Win32Dialog::End(int result) {
  if (ended_) {
    return;
  }
  ended_ = true;
  result_ = result;
  host_.OnDialogEnd();
  // The end of the handlers: what was posted and not handled is freed.
  FreeQueuedBodies();
  ::ShowWindow(hwnd_, SW_HIDE);
  PostMessageW(hwnd_, WM_NULL, 0, 0);  // the modal loop looks at ended_ again
}

bool Win32Dialog::IsPaneChainShown(int pane) const {
  for (; pane >= 0; pane = panes_[static_cast<std::size_t>(pane)].within) {
    if (!panes_[static_cast<std::size_t>(pane)].shown) {
      return false;
    }
  }
  return true;
}

bool Win32Dialog::IsWithin(int pane, int outer) const {
  for (; pane >= 0; pane = panes_[static_cast<std::size_t>(pane)].within) {
    if (pane == outer) {
      return true;
    }
  }
  return false;
}

void Win32Dialog::ApplyShown(std::vector<Win32Control*> changed) {
  // In a window not on the screen yet each control only changes its visible
  // flag (no move, no frame to compute); on the screen all change in one
  // step, so that the controls leave or reach it together.
  const bool onScreen = IsWindowVisible(hwnd_) != FALSE;
  HDWP positions = onScreen ? BeginDeferWindowPos(static_cast<int>(changed.size())) : nullptr;
  HWND focus = GetFocus();
  bool focusHidden = false;
  for (Win32Control* control : changed) {
    const bool wanted = IsWanted(*control);
    if (control->hwnd == nullptr) {
      // Before the window's first show, ShowWindow makes the window.
      if (!wanted || !onScreen) {
        continue;
      }
      MakeWindow(*control, false);  // shown below with the rest
      if (control->hwnd == nullptr) {
        continue;
      }
    }
    const bool now = (GetWindowLongPtrW(control->hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
    if (wanted == now || (onScreen && positions == nullptr)) {
      continue;
    }
    RunMarquee(*control, wanted);
    focusHidden = focusHidden || (!wanted && control->hwnd == focus);
    if (!onScreen) {
      ::ShowWindow(control->hwnd, wanted ? SW_SHOWNA : SW_HIDE);
      continue;
    }
    positions = DeferWindowPos(positions, control->hwnd, nullptr, 0, 0, 0, 0,
                               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                                   (wanted ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
  }
  if (positions != nullptr) {
    EndDeferWindowPos(positions);
  }
  if (focusHidden) {
    SendMessageW(hwnd_, WM_NEXTDLGCTL, 0, FALSE);  // the focus goes on to the next control
  }
  ReportNewlyShown();
}

void Win32Dialog::ReportNewlyShown() {
  if (!IsWindowVisible(hwnd_)) {
    // Nothing is seen in a hidden window; ShowWindow looks again.
    for (Win32Control& control : controls_) {
      control.seen = false;
    }
    return;
  }
  std::vector<int> shown;
  for (Win32Control& control : controls_) {
    const bool visible = IsWindowVisible(control.hwnd) != FALSE;
    if (visible && !control.seen && control.row.id != kNoId) {
      shown.push_back(control.row.id);
    }
    control.seen = visible;
  }
  for (int id : shown) {
    host_.OnControlShown(id);
  }
}

void Win32Dialog::ShowControl(int id, bool show) {
  if (Win32Control* control = Find(id)) {
    control->shown = show;
    ApplyShown({control});
  }
}

bool Win32Dialog::IsControlShown(int id) const {
  const Win32Control* control = Find(id);
  return control != nullptr && control->shown;
}

bool Win32Dialog::IsControlVisible(int id) const {
  const Win32Control* control = Find(id);
  return control != nullptr && control->hwnd != nullptr && IsWindowVisible(control->hwnd);
}

void Win32Dialog::EnableControl(int id, bool enable) {
  if (Win32Control* control = Find(id)) {
    if (control->hwnd != nullptr) {
      EnableWindow(control->hwnd, enable ? TRUE : FALSE);
    } else {
      control->enabled = enable;
    }
  }
}

bool Win32Dialog::IsControlEnabled(int id) const {
  const Win32Control* control = Find(id);
  if (control == nullptr) {
    return false;
  }
  return control->hwnd != nullptr ? IsWindowEnabled(control->hwnd) != FALSE : control->enabled;
}

Rect Win32Dialog::ControlRect(int id) const {
  const Win32Control* control = Find(id);
  if (control == nullptr) {
    return Rect{};
  }
  const ControlRow& row = control->row;
  if (control->hwnd == nullptr && row.kind == ControlKind::kEdit) {
    return units_.ToPixels(row.x, row.y, row.width, row.height);  // where it will be made
  }
  // Other kinds are made where their text fits: asked for, the window is
  // made now, which changes nothing the program sees.
  HWND hwnd = const_cast<Win32Dialog*>(this)->Control(id);
  if (hwnd == nullptr) {
    return Rect{};
  }
  RECT rect{};
  GetWindowRect(hwnd, &rect);
  MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&rect), 2);
  return Rect{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

void Win32Dialog::SetControlText(int id, const std::string& text) {
  Win32Control* control = Find(id);
  if (control == nullptr) {
    return;
  }
  std::wstring shown = ShownText(text);
  switch (control->row.kind) {
    case ControlKind::kEdit:
      if (control->row.style & kMultiLine) {
        shown = WithCrLf(shown);
        PutText(*control, shown);
        if (control->hwnd != nullptr) {
          SendMessageW(control->hwnd, EM_SETSEL, shown.size(), static_cast<LPARAM>(shown.size()));
          SendMessageW(control->hwnd, EM_SCROLLCARET, 0, 0);
        }
      } else {
        auto given = givenBytes_.find(id);
        if (given != givenBytes_.end() && given->second.first == text &&
            TextOf(*control) == shown) {
          return;
        }
        PutText(*control, shown);
        givenBytes_[id] = {text, shown};
      }
      return;
    case ControlKind::kDropDownList:
    case ControlKind::kProgressBar:
    case ControlKind::kSeparator:
      return;
    default:
      // A text that is already there is left alone: nothing to lay out or draw.
      if (TextOf(*control) != shown) {
        PutText(*control, shown);
        FitToText(*control);
      }
      return;
  }
}

std::string Win32Dialog::ControlText(int id) const {
  const Win32Control* control = Find(id);
  if (control == nullptr || control->row.kind == ControlKind::kDropDownList) {
    return std::string();
  }
  const std::wstring shown = TextOf(*control);
  if (control->row.kind == ControlKind::kEdit) {
    if (control->row.style & kMultiLine) {
      return TextFromWide(WithoutCr(shown));
    }
    auto given = givenBytes_.find(id);
    if (given != givenBytes_.end() && given->second.second == shown) {
      return given->second.first;  // the bytes given, unchanged since
    }
  }
  return TextFromWide(shown);
}

void Win32Dialog::AppendControlText(int id, const std::string& text) {
  Win32Control* control = Find(id);
  if (control == nullptr || control->row.kind != ControlKind::kEdit ||
      !(control->row.style & kMultiLine)) {
    return;
  }
  const std::wstring shown = WithCrLf(ShownText(text));
  if (control->hwnd == nullptr) {
    control->text += shown;
    return;
  }
  const int length = GetWindowTextLengthW(control->hwnd);
  SendMessageW(control->hwnd, EM_SETSEL, length, length);
  SendMessageW(control->hwnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(shown.c_str()));
  SendMessageW(control->hwnd, EM_SCROLLCARET, 0, 0);
}

void Win32Dialog::SetControlFont(int id, const FontRequest& font) {
  Win32Control* control = Find(id);
  if (control == nullptr) {
    return;
  }
  if (control->hwnd == nullptr) {
    control->ownFont = font;  // made with its window
    return;
  }
  HFONT made = MakeFont(font);
  if (made == nullptr) {
    return;
  }
  control->font = made;
  control->ownFont = font;
  SendMessageW(control->hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(made), TRUE);
  FitToText(*control);
}

bool Win32Dialog::IsChecked(int id) const {
  const Win32Control* control = Find(id);
  if (control == nullptr || (control->row.kind != ControlKind::kCheckBox &&
                             control->row.kind != ControlKind::kRadioButton)) {
    return false;
  }
  if (control->hwnd == nullptr) {
    return control->checked.value_or(false);
  }
  return SendMessageW(control->hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Win32Dialog::SetChecked(int id, bool checked) {
  Win32Control* control = Find(id);
  if (control == nullptr || (control->row.kind != ControlKind::kCheckBox &&
                             control->row.kind != ControlKind::kRadioButton)) {
    return;
  }
  if (checked && control->row.kind == ControlKind::kRadioButton) {
    // One checked button in a radio group, whoever checks it.
    for (Win32Control& other : controls_) {
      if (&other != control && other.radioGroup == control->radioGroup) {
        SetCheck(other, false);
      }
    }
  }
  SetCheck(*control, checked);
}

void Win32Dialog::SetCheck(Win32Control& control, bool checked) {
  if (control.hwnd == nullptr) {
    control.checked = checked;  // given to the window when it is made
    return;
  }
  // A button already so is left alone: Wine restyles a radio button for
  // every check, which the connection layout's resets would pay some forty
  // times. A radio button carries the tab stop exactly while it is checked
  // (BM_SETCHECK gives or takes it).
  const LONG_PTR style = GetWindowLongPtrW(control.hwnd, GWL_STYLE);
  const bool isChecked = SendMessageW(control.hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
  const bool isRadio = control.row.kind == ControlKind::kRadioButton;
  if (isChecked == checked && (!isRadio || ((style & WS_TABSTOP) != 0) == checked)) {
    return;
  }
  // Checking an automatic radio button, Wine unchecks the rest of its group
  // by walking every control of the window, some hundred; SetChecked has
  // unchecked them already, so the check goes in as a plain radio button's.
  const bool plainForCheck = isRadio && checked;
  if (plainForCheck) {
    SendMessageW(control.hwnd, BM_SETSTYLE, BS_RADIOBUTTON, FALSE);
  }
  SendMessageW(control.hwnd, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  if (plainForCheck) {
    SendMessageW(control.hwnd, BM_SETSTYLE, BS_AUTORADIOBUTTON, FALSE);
  }
}

void Win32Dialog::FocusControl(int id) {
  if (HWND control = Control(id)) {
    // Through the dialog manager, which also moves the default button and
    // selects an edit's text.
    SendMessageW(hwnd_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
  }
}

int Win32Dialog::FocusedControl() const {
  HWND focus = GetFocus();
  for (const Win32Control& control : controls_) {
    if (focus != nullptr && (control.hwnd == focus || IsChild(control.hwnd, focus))) {
      return control.row.id == kNoId ? -1 : control.row.id;
    }
  }
  return -1;
}

int Win32Dialog::CreatePane(std::span<const int> ids, int within) {
  const int number = static_cast<int>(panes_.size());
  panes_.push_back(Pane{within, true});
  for (Win32Control& control : controls_) {
    if (control.row.id != kNoId && std::find(ids.begin(), ids.end(), control.row.id) != ids.end()) {
      control.pane = number;
    }
  }
  return number;
}

int Win32Dialog::PaneOf(int id) const {
  const Win32Control* control = Find(id);
  return control == nullptr ? -1 : control->pane;
}

void Win32Dialog::ShowPane(int pane, bool show) {
  if (pane < 0 || pane >= static_cast<int>(panes_.size())) {
    return;
  }
  panes_[static_cast<std::size_t>(pane)].shown = show;
  std::vector<Win32Control*> inside;
  for (Win32Control& control : controls_) {
    if (IsWithin(control.pane, pane)) {
      inside.push_back(&control);
    }
  }
  ApplyShown(std::move(inside));
}

int Win32Dialog::AddListEntry(int id, const std::string& text, int data) {
  Win32Control* control = Find(id);
  if (control == nullptr || control->row.kind != ControlKind::kDropDownList) {
    return -1;
  }
  HWND list = control->hwnd;
  const std::wstring entry = ShownText(text);
  const int count = ListCount(id);
  int position = count;
  if (control->row.style & kSorted) {
    // After every entry that is not greater, case ignored.
    position = 0;
    while (position < count) {
      const std::wstring other = ShownText(ListEntryText(id, position));
      if (CompareStringOrdinal(other.c_str(), static_cast<int>(other.size()), entry.c_str(),
                               static_cast<int>(entry.size()), TRUE) == CSTR_GREATER_THAN) {
        break;
      }
      ++position;
    }
  }
  if (list == nullptr) {
    control->entries.insert(control->entries.begin() + position, {entry, data});
    if (control->selection >= position) {
      ++control->selection;  // the selected entry moves down, as in the list's window
    }
    return position;
  }
  position = static_cast<int>(
      SendMessageW(list, CB_INSERTSTRING, position, reinterpret_cast<LPARAM>(entry.c_str())));
  if (position < 0) {
    return -1;
  }
  SendMessageW(list, CB_SETITEMDATA, position, data);
  if (count == 0) {
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);  // adding selects nothing
  }
  FitToText(*control);
  return position;
}

void Win32Dialog::ClearList(int id) {
  Win32Control* control = Find(id);
  if (control == nullptr || control->row.kind != ControlKind::kDropDownList) {
    return;
  }
  if (control->hwnd == nullptr) {
    control->entries.clear();
    control->selection = -1;
    return;
  }
  SendMessageW(control->hwnd, CB_RESETCONTENT, 0, 0);
  FitToText(*control);
}

void Win32Dialog::SetListEntries(int id, const std::vector<std::string>& entries) {
  if (Find(id) == nullptr) {
    return;
  }
  bool same = ListCount(id) == static_cast<int>(entries.size());
  for (int i = 0; same && i < ListCount(id); ++i) {
    same = ListEntryText(id, i) == entries[static_cast<std::size_t>(i)];
  }
  if (same) {
    return;
  }
  ClearList(id);
  for (const std::string& entry : entries) {
    AddListEntry(id, entry, 0);
  }
}

void Win32Dialog::SelectListEntry(int id, int index) {
  Win32Control* control = Find(id);
  if (control == nullptr) {
    return;
  }
  const int count = ListCount(id);
  const int selection = index >= 0 && index < count ? index : -1;
  if (control->hwnd == nullptr) {
    control->selection = selection;
  } else {
    SendMessageW(control->hwnd, CB_SETCURSEL, static_cast<WPARAM>(selection), 0);
  }
}

int Win32Dialog::ListSelection(int id) const {
  const Win32Control* control = Find(id);
  if (control == nullptr || control->row.kind != ControlKind::kDropDownList) {
    return -1;
  }
  if (control->hwnd == nullptr) {
    return control->selection;
  }
  const LRESULT selection = SendMessageW(control->hwnd, CB_GETCURSEL, 0, 0);
  return selection == CB_ERR ? -1 : static_cast<int>(selection);
}

int Win32Dialog::ListCount(int id) const {
  const Win32Control* control = Find(id);
  if (control == nullptr || control->row.kind != ControlKind::kDropDownList) {
    return 0;
  }
  if (control->hwnd == nullptr) {
    return static_cast<int>(control->entries.size());
  }
  return static_cast<int>(SendMessageW(control->hwnd, CB_GETCOUNT, 0, 0));
}

std::string Win32Dialog::ListEntryText(int id, int index) const {
  const Win32Control* control = Find(id);
  if (control == nullptr || control->row.kind != ControlKind::kDropDownList || index < 0) {
    return std::string();
  }
  if (control->hwnd == nullptr) {
    const auto at = static_cast<std::size_t>(index);
    return at < control->entries.size() ? TextFromWide(control->entries[at].first) : std::string();
  }
  const LRESULT length = SendMessageW(control->hwnd, CB_GETLBTEXTLEN, index, 0);
  if (length == CB_ERR || length <= 0) {
    return std::string();
  }
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const LRESULT copied =
      SendMessageW(control->hwnd, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
  text.resize(copied == CB_ERR ? 0 : static_cast<std::size_t>(copied));
  return TextFromWide(text);
}

int Win32Dialog::ListEntryData(int id, int index) const {
  const Win32Control* control = Find(id);
  if (control == nullptr || control->row.kind != ControlKind::kDropDownList) {
    return 0;
  }
  if (control->hwnd == nullptr) {
    const auto at = static_cast<std::size_t>(index);
    return index >= 0 && at < control->entries.size() ? control->entries[at].second : 0;
  }
  const LRESULT data = SendMessageW(control->hwnd, CB_GETITEMDATA, index, 0);
  return data == CB_ERR ? 0 : static_cast<int>(data);
}

void Win32Dialog::SetBusyRange(int id, int minimum, int maximum) {
  const Win32Control* control = Find(id);
  if (control == nullptr || control->row.kind != ControlKind::kProgressBar) {
    return;
  }
  Busy& busy = busy_[id];
  busy.minimum = minimum;
  busy.maximum = maximum;
  if (busy.value < minimum || busy.value > maximum) {
    busy.value = minimum;
  }
  ApplyBusy(*control);
}

void Win32Dialog::ApplyBusy(const Win32Control& control) {
  HWND bar = control.hwnd;
  auto found = busy_.find(control.row.id);
  if (bar == nullptr || found == busy_.end()) {
    return;
  }
  const Busy& busy = found->second;
  LONG_PTR style = GetWindowLongPtrW(bar, GWL_STYLE);
  if (busy.minimum == 0 && busy.maximum == 0) {
    // No range: the bar runs by itself.
    SetWindowLongPtrW(bar, GWL_STYLE, style | PBS_MARQUEE);
    RunMarquee(control, IsWanted(control));
  } else {
    SendMessageW(bar, PBM_SETMARQUEE, FALSE, 0);
    SetWindowLongPtrW(bar, GWL_STYLE, style & ~static_cast<LONG_PTR>(PBS_MARQUEE));
    SendMessageW(bar, PBM_SETRANGE32, busy.minimum, busy.maximum);
    SendMessageW(bar, PBM_SETPOS, busy.value, 0);
  }
  InvalidateRect(bar, nullptr, TRUE);
}

void Win32Dialog::RunMarquee(const Win32Control& control, bool shown) {
  auto found = busy_.find(control.row.id);
  if (control.hwnd != nullptr && found != busy_.end() && found->second.minimum == 0 &&
      found->second.maximum == 0) {
    SendMessageW(control.hwnd, PBM_SETMARQUEE, shown ? TRUE : FALSE, kMarqueeStepMs);
  }
}

int Win32Dialog::BusyMaximum(int id) const {
  const Win32Control* control = Find(id);
  if (control == nullptr || control->row.kind != ControlKind::kProgressBar) {
    return 0;
  }
  auto found = busy_.find(id);
  return found == busy_.end() ? 100 : found->second.maximum;
}

void Win32Dialog::SetBusyValue(int id, int value) {
  const Win32Control* control = Find(id);
  if (control == nullptr || control->row.kind != ControlKind::kProgressBar) {
    return;
  }
  Busy& busy = busy_[id];
  if (value < busy.minimum || value > busy.maximum) {
    return;  // outside the range: the bar keeps its value
  }
  busy.value = value;
  if (control->hwnd != nullptr) {
    SendMessageW(control->hwnd, PBM_SETPOS, value, 0);
    if (busy.countShown) {
      InvalidateRect(control->hwnd, nullptr, TRUE);
    }
  }
}

int Win32Dialog::BusyValue(int id) const {
  auto found = busy_.find(id);
  return found == busy_.end() ? 0 : found->second.value;
}

void Win32Dialog::ShowBusyCount(int id, bool show) {
  const Win32Control* control = Find(id);
  if (control == nullptr || control->row.kind != ControlKind::kProgressBar) {
    return;
  }
  busy_[id].countShown = show;
  if (control->hwnd != nullptr) {
    InvalidateRect(control->hwnd, nullptr, TRUE);
  }
}

std::string Win32Dialog::BusyText(int id) const {
  auto found = busy_.find(id);
  if (found == busy_.end() || !found->second.countShown) {
    return std::string();
  }
  return FormatText("%d / %d 件", found->second.value, found->second.maximum);
}

void Win32Dialog::SetTimer(int timerId, int periodMs) {
  timers_[timerId] = periodMs;
  ::SetTimer(hwnd_, static_cast<UINT_PTR>(timerId), static_cast<UINT>(std::max(periodMs, 0)),
             nullptr);
}

void Win32Dialog::KillTimer(int timerId) {
  if (timers_.erase(timerId) != 0) {
    ::KillTimer(hwnd_, static_cast<UINT_PTR>(timerId));
  }
}

bool Win32Dialog::HasTimer(int timerId) const {
  return timers_.count(timerId) != 0;
}

int Win32Dialog::TimerPeriod(int timerId) const {
  auto found = timers_.find(timerId);
  return found == timers_.end() ? -1 : found->second;
}

void Win32Dialog::BeginThreadWait() {
  cursorBeforeWait_ = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  // Painted now, not when the thread is free again: the window comes back
  // whole where a closed box was, and the cursor shows.
  RedrawWindow(hwnd_, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
}

void Win32Dialog::EndThreadWait() {
  // The cursor first: a failure box that the exchange posted may show next.
  SetCursor(cursorBeforeWait_ != nullptr ? cursorBeforeWait_ : LoadCursorW(nullptr, IDC_ARROW));
  cursorBeforeWait_ = nullptr;
  DropWindowInput();
}

void Win32Dialog::DropWindowInput() {
  // The keys and clicks that reached the window and its controls while the
  // thread could not answer; other windows (a message box) keep theirs.
  MSG message;
  std::vector<HWND> targets{hwnd_};
  for (const Win32Control& control : controls_) {
    if (control.hwnd != nullptr) {
      targets.push_back(control.hwnd);
    }
  }
  for (HWND target : targets) {
    while (PeekMessageW(&message, target, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
    }
    while (PeekMessageW(&message, target, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
    }
  }
}

std::shared_ptr<MessagePresenter> Win32Dialog::MessageBoxes() {
  return std::make_shared<Win32MessagePresenter>();
}

std::shared_ptr<SaveFilePresenter> Win32Dialog::SaveDialogs() {
  return std::make_shared<Win32SaveFilePresenter>();
}

}  // namespace vantrel::ui
