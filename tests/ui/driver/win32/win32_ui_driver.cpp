// The test driver on Win32: the operator's clicks and keys posted to the
// real controls of the window's Win32Dialog and run by the modal loop's own
// handling (HandleQueuedMessage: the dialog manager's IsDialogMessageW), so
// Tab, the arrows, Esc and Enter take the dialog manager's paths; the
// answers read from the controls themselves.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "driver/list_entries.h"
#include "driver/ui_driver.h"
#include "ui/dialog/dialog_window.h"
#include "ui/dialog/win32/win32_dialog.h"
#include "ui/dialog/win32/win32_text.h"
#include "window_picture_win32.h"

namespace vantrel::ui::testing {

namespace {

// Near the top left corner: on a check box or radio button's indicator.
constexpr int kClickX = 6;
constexpr int kClickY = 6;
// How long the window manager may take to change the active window.
constexpr int kActivationWaitMs = 3000;

UINT VirtualKeyOf(Key key) {
  switch (key) {
    case Key::kTab:
    case Key::kShiftTab:
      return VK_TAB;
    case Key::kLeft:
      return VK_LEFT;
    case Key::kRight:
      return VK_RIGHT;
    case Key::kUp:
      return VK_UP;
    case Key::kDown:
      return VK_DOWN;
    case Key::kEscape:
      return VK_ESCAPE;
    case Key::kEnter:
      return VK_RETURN;
    case Key::kDelete:
      return VK_DELETE;
    case Key::kSpace:
      return VK_SPACE;
  }
  return 0;
}

// The lParam of a key message as the keyboard gives it: one repeat, the
// scan code, the extended bit of the cursor keys, the key-up bits.
LPARAM KeyData(UINT vk, bool up) {
  const UINT scan = MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
  const bool extended =
      vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN || vk == VK_DELETE;
  LPARAM data = 1 | static_cast<LPARAM>(scan & 0xFF) << 16;
  if (extended) {
    data |= LPARAM{1} << 24;
  }
  if (up) {
    data |= LPARAM{3} << 30;
  }
  return data;
}

// Holds Shift down in the thread's keyboard state, as the dialog manager
// reads it for Shift+Tab, until the end of the scope.
class ShiftHeld {
 public:
  explicit ShiftHeld(bool held) : held_(held) {
    if (held_) {
      Set(0x80);
    }
  }
  ~ShiftHeld() {
    if (held_) {
      Set(0);
    }
  }
  ShiftHeld(const ShiftHeld&) = delete;
  ShiftHeld& operator=(const ShiftHeld&) = delete;

 private:
  static void Set(BYTE state) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = state;
    keys[VK_LSHIFT] = state;
    SetKeyboardState(keys);
  }
  bool held_;
};

// A pop-up window of the window's thread to be answered once it shows: a
// hook sees it activated, a timer of the thread answers it from within the
// pop-up's own loop once it has its controls. One at a time.
struct PendingAnswer {
  HWND window = nullptr;  // the window under test, which is not the pop-up
  UINT delayMs = 0;
  std::function<void(HWND popUp)> answer;
  HWND popUp = nullptr;
};

PendingAnswer* pending = nullptr;
HHOOK activationHook = nullptr;

void CALLBACK AnswerPopUp(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  std::unique_ptr<PendingAnswer> answering(pending);
  pending = nullptr;
  if (activationHook != nullptr) {
    UnhookWindowsHookEx(activationHook);
    activationHook = nullptr;
  }
  if (answering != nullptr) {
    answering->answer(answering->popUp);
  }
}

LRESULT CALLBACK NoteActivation(int code, WPARAM wParam, LPARAM lParam) {
  HWND activated = reinterpret_cast<HWND>(wParam);
  if (code == HCBT_ACTIVATE && pending != nullptr && pending->popUp == nullptr &&
      activated != pending->window) {
    pending->popUp = activated;
    SetTimer(nullptr, 0, pending->delayMs, AnswerPopUp);
  }
  return CallNextHookEx(activationHook, code, wParam, lParam);
}

void AnswerNextPopUp(HWND window, UINT delayMs, std::function<void(HWND)> answer) {
  delete pending;
  pending = new PendingAnswer{window, delayMs, std::move(answer), nullptr};
  if (activationHook == nullptr) {
    activationHook = SetWindowsHookExW(WH_CBT, NoteActivation, nullptr, GetCurrentThreadId());
  }
}

std::wstring WindowTextOf(HWND hwnd) {
  wchar_t text[512] = {};
  GetWindowTextW(hwnd, text, 512);
  return text;
}

BOOL CALLBACK NoteBoxChild(HWND child, LPARAM seenBox) {
  auto* seen = reinterpret_cast<SeenMessageBox*>(seenBox);
  wchar_t windowClass[16] = {};
  GetClassNameW(child, windowClass, 16);
  const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
  if (std::wstring(windowClass) == L"Static" && (style & SS_TYPEMASK) == SS_ICON &&
      IsWindowVisible(child) && SendMessageW(child, STM_GETICON, 0, 0) != 0) {
    seen->hasIcon = true;
  }
  if (std::wstring(windowClass) == L"Button" && IsWindowVisible(child)) {
    ++seen->buttons;
  }
  return TRUE;
}

WPARAM CommandOf(MessageAnswer answer) {
  switch (answer) {
    case MessageAnswer::kOk:
      return IDOK;
    case MessageAnswer::kCancel:
      return IDCANCEL;
    case MessageAnswer::kYes:
      return IDYES;
    case MessageAnswer::kNo:
      return IDNO;
  }
  return IDCANCEL;
}

class Win32UiDriver : public UiDriver {
 public:
  explicit Win32UiDriver(CDialogWindow& window) : dialog_(Win32DialogOf(window)) {}
  ~Win32UiDriver() override { EndOtherWindow(); }
  Win32UiDriver(const Win32UiDriver&) = delete;
  Win32UiDriver& operator=(const Win32UiDriver&) = delete;

  bool Click(int id) override {
    if (!QueueClick(id)) {
      return false;
    }
    RunInput();
    return true;
  }

  bool QueueClick(int id) override {
    HWND control = Reachable(id);
    if (control == nullptr) {
      return false;
    }
    const LPARAM at = MAKELPARAM(kClickX, kClickY);
    PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(control, WM_LBUTTONUP, 0, at);
    return true;
  }

  bool TypeText(int id, const std::string& text) override {
    if (!SelectAllOf(id)) {
      return false;
    }
    PressKey(Key::kDelete);
    TypeKeys(text);
    return true;
  }

  void TypeKeys(const std::string& text) override {
    HWND target = KeyTarget();
    for (wchar_t unit : ShownText(text)) {
      PostMessageW(target, WM_CHAR, unit, KeyData(0, false));
    }
    RunInput();
  }

  bool Paste(int id, const std::string& text) override {
    if (!SetClipboardText(ShownText(text)) || !SelectAllOf(id)) {
      return false;
    }
    // Ctrl+V as the keyboard gives it to an edit.
    PostMessageW(dialog_.Control(id), WM_CHAR, 0x16, KeyData(0, false));
    RunInput();
    return true;
  }

  void PressKey(Key key) override {
    const UINT vk = VirtualKeyOf(key);
    HWND target = KeyTarget();
    ShiftHeld shift(key == Key::kShiftTab);
    PostMessageW(target, WM_KEYDOWN, vk, KeyData(vk, false));
    PostMessageW(target, WM_KEYUP, vk, KeyData(vk, true));
    RunInput();
  }

  void FocusControl(int id) override {
    if (HWND control = dialog_.Control(id)) {
      SendMessageW(dialog_.Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
    }
  }

  bool ActivateWindow() override {
    EndOtherWindow();
    HWND hwnd = dialog_.Handle();
    SetForegroundWindow(hwnd);
    SetActiveWindow(hwnd);
    return WaitFor([hwnd] { return GetActiveWindow() == hwnd; }, kActivationWaitMs);
  }

  bool DeactivateWindow() override {
    EndOtherWindow();
    other_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 50, 50,
                             nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (other_ == nullptr) {
      return false;
    }
    SetForegroundWindow(other_);
    SetActiveWindow(other_);
    HWND hwnd = dialog_.Handle();
    return WaitFor([hwnd] { return GetActiveWindow() != hwnd; }, kActivationWaitMs);
  }

  void CloseWindow() override { PressKey(Key::kEscape); }

  void AnswerNextMessageBox(MessageAnswer answer, SeenMessageBox* seen) override {
    HWND window = dialog_.Handle();
    AnswerNextPopUp(window, 100, [window, answer, seen](HWND box) {
      seen->shown = true;
      seen->ownedByWindow = GetWindow(box, GW_OWNER) == window;
      seen->caption = TextFromWide(WindowTextOf(box));
      EnumChildWindows(box, NoteBoxChild, reinterpret_cast<LPARAM>(seen));
      PostMessageW(box, WM_COMMAND, CommandOf(answer), 0);
    });
  }

  // The common save dialog opens in about half a second under Wine.
  void AnswerNextSaveDialog(const std::string& path, std::string* proposed) override {
    AnswerNextPopUp(dialog_.Handle(), 500, [path, proposed](HWND dialog) {
      constexpr int kFileNameCombo = 0x47C;  // the Explorer-style dialog's name box
      constexpr int kFileNameEdit = 0x480;   // the older dialog's
      HWND name = GetDlgItem(dialog, kFileNameCombo);
      if (name == nullptr) {
        name = GetDlgItem(dialog, kFileNameEdit);
      }
      *proposed = TextFromWide(WindowTextOf(name));
      if (path.empty()) {
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        return;
      }
      SetWindowTextW(name, ShownText(path).c_str());
      PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
  }

  bool IsWindowShown() const override { return IsWindowVisible(dialog_.Handle()) != FALSE; }

  bool IsShown(int id) const override {
    HWND control = dialog_.Control(id);
    return control != nullptr && IsWindowVisible(control);
  }

  bool IsEnabled(int id) const override {
    HWND control = dialog_.Control(id);
    return control != nullptr && IsWindowEnabled(control);
  }

  std::string Text(int id) const override { return dialog_.ControlText(id); }

  bool IsChecked(int id) const override { return dialog_.IsChecked(id); }

  std::vector<std::string> ListEntries(int id) const override { return ListEntriesOf(dialog_, id); }

  int ListSelection(int id) const override { return dialog_.ListSelection(id); }

  int FocusedControl() const override { return dialog_.FocusedControl(); }

  // From the progress bar itself: a marquee has no range.
  BusyBarState BusyBar(int id) const override {
    BusyBarState state;
    HWND bar = dialog_.Control(id);
    if (bar == nullptr) {
      return state;
    }
    if (!(GetWindowLongPtrW(bar, GWL_STYLE) & PBS_MARQUEE)) {
      state.minimum = static_cast<int>(SendMessageW(bar, PBM_GETRANGE, TRUE, 0));
      state.maximum = static_cast<int>(SendMessageW(bar, PBM_GETRANGE, FALSE, 0));
      state.value = static_cast<int>(SendMessageW(bar, PBM_GETPOS, 0, 0));
    }
    state.text = dialog_.BusyText(id);
    return state;
  }

  Rect ControlRect(int id) const override { return dialog_.ControlRect(id); }

  Size WindowSize() const override { return dialog_.ClientSize(); }

  // The window's styles, which the frame follows.
  WindowFrame Frame() const override {
    const LONG_PTR style = GetWindowLongPtrW(dialog_.Handle(), GWL_STYLE);
    WindowFrame frame;
    frame.title = (style & WS_CAPTION) == WS_CAPTION;
    frame.systemMenu = (style & WS_SYSMENU) != 0;
    frame.closeBox = frame.systemMenu;  // the close box belongs to the system menu
    frame.minimiseBox = (style & WS_MINIMIZEBOX) != 0;
    frame.maximiseBox = (style & WS_MAXIMIZEBOX) != 0;
    frame.sizable = (style & WS_THICKFRAME) != 0;
    return frame;
  }

  // The dialog manager's order: the tab stops in the order of the window's
  // children, whether shown now or not.
  std::vector<int> TabOrder() const override {
    std::vector<int> order;
    // Every control with its window first: a hidden one gets it late.
    const std::vector<Win32Control>& controls = dialog_.Controls();
    for (HWND child = GetWindow(dialog_.Handle(), GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
      if (!(GetWindowLongPtrW(child, GWL_STYLE) & WS_TABSTOP)) {
        continue;
      }
      for (const Win32Control& control : controls) {
        if (control.Window() == child) {
          order.push_back(control.Id());
        }
      }
    }
    return order;
  }

  bool IsWaitCursorShown() const override { return GetCursor() == LoadCursorW(nullptr, IDC_WAIT); }

  bool SavePicture(const std::string& path) const override {
    return app::SaveWindowPicture(dialog_.Handle(), path);
  }

  void RunPendingEvents() override {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      dialog_.HandleQueuedMessage(message);
    }
  }

  bool WaitFor(const std::function<bool()>& condition, int timeoutMs) override {
    const ULONGLONG until = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
    for (;;) {
      RunPendingEvents();
      if (condition()) {
        return true;
      }
      const ULONGLONG now = GetTickCount64();
      if (now >= until) {
        return false;
      }
      MsgWaitForMultipleObjects(
          0, nullptr, FALSE, static_cast<DWORD>(std::min<ULONGLONG>(until - now, 10)), QS_ALLINPUT);
    }
  }

  void Pause(int ms) override {
    WaitFor([] { return false; }, ms);
  }

  void FireTimer(int timerId) override { dialog_.FireTimer(timerId); }

  int TimerPeriod(int timerId) const override { return dialog_.TimerPeriod(timerId); }

 private:
  // Runs the input posted so far and what it made (the characters of its
  // keys), and no more: what a worker posts meanwhile waits for the test's
  // next run of events, as with an operator's input.
  void RunInput() {
    static const UINT inputDone = RegisterWindowMessageW(L"VantrelDriverInputDone");
    HWND hwnd = dialog_.Handle();
    PostMessageW(hwnd, inputDone, 0, 0);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      if (message.message == inputDone && message.hwnd == hwnd) {
        break;
      }
      dialog_.HandleQueuedMessage(message);
    }
    while (PeekMessageW(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
      dialog_.HandleQueuedMessage(message);
    }
  }

  // Where a key goes: the control with the focus, else the window.
  HWND KeyTarget() const {
    HWND focus = GetFocus();
    HWND hwnd = dialog_.Handle();
    return focus != nullptr && (focus == hwnd || IsChild(hwnd, focus)) ? focus : hwnd;
  }

  // The control, when the operator can click it (Wine would pass a click on
  // a disabled button on).
  HWND Reachable(int id) const {
    HWND control = dialog_.Control(id);
    if (control == nullptr || !IsWindowVisible(control) || !IsWindowEnabled(control)) {
      return nullptr;
    }
    return control;
  }

  // Clicks into the edit and selects its whole text, as the operator's
  // drag over it does.
  bool SelectAllOf(int id) {
    if (!Click(id)) {
      return false;
    }
    SendMessageW(dialog_.Control(id), EM_SETSEL, 0, -1);
    return true;
  }

  bool SetClipboardText(const std::wstring& text) {
    if (!OpenClipboard(dialog_.Handle())) {
      return false;
    }
    EmptyClipboard();
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    bool set = false;
    if (memory != nullptr) {
      if (void* locked = GlobalLock(memory)) {
        std::memcpy(locked, text.c_str(), bytes);
        GlobalUnlock(memory);
        set = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
      }
      if (!set) {
        GlobalFree(memory);
      }
    }
    CloseClipboard();
    return set;
  }

  void EndOtherWindow() {
    if (other_ != nullptr) {
      DestroyWindow(other_);
      other_ = nullptr;
    }
  }

  Win32Dialog& dialog_;
  // The other window made active by DeactivateWindow.
  HWND other_ = nullptr;
};

}  // namespace

std::unique_ptr<UiDriver> MakeUiDriver(CDialogWindow& window) {
  return std::make_unique<Win32UiDriver>(window);
}

}  // namespace vantrel::ui::testing
