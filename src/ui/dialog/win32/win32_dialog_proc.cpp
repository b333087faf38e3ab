// The Win32 dialog's window procedure and message loop: the dialog
// manager's window made from an empty template, what it and the controls
// report turned into the window's handlers' calls, the edits' typing rules
// in their own procedure, and the modal loop with Enter dropped.
#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <utility>
#include <vector>

#include "ui/dialog/win32/win32_dialog.h"
#include "ui/dialog/win32/win32_edit_rules.h"
#include "ui/dialog/win32/win32_posted_bodies.h"

namespace vantrel::ui {

namespace {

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

Win32Dialog::Win32Dialog(DialogHost& host) : Win32Dialog(host, EmptyDialogTemplate()) {}

Win32Dialog::Win32Dialog(DialogHost& host, std::span<const WORD> dialogTemplate) : host_(host) {
  INITCOMMONCONTROLSEX classes{sizeof classes, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&classes);
  hwnd_ = CreateDialogIndirectParamW(GetModuleHandleW(nullptr),
                                     reinterpret_cast<LPCDLGTEMPLATEW>(dialogTemplate.data()),
                                     nullptr, DialogProc, reinterpret_cast<LPARAM>(this));
}

Win32Dialog::~Win32Dialog() {
  FreeQueuedBodies(hwnd_);
  if (hwnd_ != nullptr) {
    // Whatever the destruction reports (a control losing the focus) reaches
    // nobody: the window's object is going.
    SetWindowLongPtrW(hwnd_, DWLP_USER, 0);
    for (const auto& timer : timers_) {
      ::KillTimer(hwnd_, static_cast<UINT_PTR>(timer.first));
    }
    DestroyWindow(hwnd_);
  }
  if (bigIcon_ != nullptr) {
    DestroyIcon(bigIcon_);
  }
  if (smallIcon_ != nullptr) {
    DestroyIcon(smallIcon_);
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
    // A body that arrives while the window goes is freed unseen.
    return TakeBody(message, wParam, lParam) != nullptr ? TRUE : FALSE;
  }
  return self->OnMessage(message, wParam, lParam);
}

INT_PTR Win32Dialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (std::unique_ptr<PostedMessage> body = TakeBody(message, wParam, lParam)) {
    if (!ended_) {
      host_.OnPostedMessage(*body);
    }
    return TRUE;
  }
  switch (message) {
    case WM_COMMAND:
      OnCommandMessage(wParam, lParam);
      return TRUE;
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

void Win32Dialog::OnCommandMessage(WPARAM wParam, LPARAM lParam) {
  const int code = HIWORD(wParam);
  const Win32Control* control =
      lParam != 0 ? FindByHandle(reinterpret_cast<HWND>(lParam)) : nullptr;
  if (control == nullptr) {
    if (LOWORD(wParam) == IDCANCEL) {
      End(IDCANCEL);  // Esc
    }
    return;  // IDOK (Enter) does nothing
  }
  const int id = control->Id();
  if (id == kNoId) {
    return;
  }
  switch (control->Row().kind) {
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
}

LRESULT CALLBACK Win32Dialog::ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                          UINT_PTR subclass, DWORD_PTR data) {
  auto* self = reinterpret_cast<Win32Dialog*>(data);
  if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(hwnd, ControlProc, subclass);
    return DefSubclassProc(hwnd, message, wParam, lParam);
  }
  if (subclass >= self->controls_.size() || self->controls_[subclass].Window() != hwnd) {
    return DefSubclassProc(hwnd, message, wParam, lParam);
  }
  return self->OnControlMessage(self->controls_[subclass], message, wParam, lParam);
}

LRESULT Win32Dialog::OnControlMessage(Win32Control& control, UINT message, WPARAM wParam,
                                      LPARAM lParam) {
  HWND hwnd = control.Window();
  const unsigned style = control.Row().style;
  if (control.Is(ControlKind::kEdit) && !(style & kMultiLine)) {
    if (message == WM_CHAR && RefusesTyped(hwnd, style, static_cast<wchar_t>(wParam))) {
      return 0;
    }
    if (message == WM_PASTE && !(style & kReadOnly)) {
      PasteFirstLine(hwnd);
      return 0;
    }
  }
  if (control.Is(ControlKind::kProgressBar) && message == WM_PAINT) {
    const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
    control.Busy().PaintCount(hwnd, FontOf(control));
    return result;
  }
  return DefSubclassProc(hwnd, message, wParam, lParam);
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
  if (hwnd_ == nullptr) {
    return -1;  // no window, nothing to wait for
  }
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
  FreeQueuedBodies(hwnd_);
  ::ShowWindow(hwnd_, SW_HIDE);
  PostMessageW(hwnd_, WM_NULL, 0, 0);  // the modal loop looks at ended_ again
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
  // Nothing else is taken from the queue: the posted messages and the
  // timers wait for the loop, after the handler that waited.
  DropWindowInput();
}

void Win32Dialog::DropWindowInput() {
  // The keys and clicks that reached the window and its controls while the
  // thread could not answer; other windows (a message box) keep theirs.
  MSG message;
  std::vector<HWND> targets{hwnd_};
  for (const Win32Control& control : controls_) {
    if (control.Window() != nullptr) {
      targets.push_back(control.Window());
    }
  }
  for (HWND target : targets) {
    while (PeekMessageW(&message, target, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
    }
    while (PeekMessageW(&message, target, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
    }
  }
}

bool Win32Dialog::Queue(PostedMessage& message) {
  return PostBody(hwnd_, message);
}

}  // namespace vantrel::ui
