// The window's message boxes and its waits on its own thread.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "ui/dialog/message_box.h"
#include "ui/dialog/save_file_dialog.h"
#include "ui/dialog/win32/win32_presenters.h"
#include "win32_test_window.h"

namespace vantrel::ui {
namespace {

// What the hook saw of the box it answered.
struct SeenBox {
  HWND owner = nullptr;
  std::wstring caption;
  bool hasIcon = false;  // a shown icon control with an icon in it
  int buttons = 0;
  // Set by the test before the box opens; the other fields are filled in by the callbacks.
  WPARAM answer = IDOK;
};

// Null outside a test's modal call, which keeps the hooks idle. It points at a local of the test,
// so it is cleared before that local goes.
SeenBox* seen = nullptr;
HWND mainWindow = nullptr;  // activated too, and not the box
HHOOK hook = nullptr;

// Called for each child of the box and adds to what seen points at. Returning TRUE keeps the
// enumeration going to the last child.
BOOL CALLBACK NoteChild(HWND child, LPARAM) {
  wchar_t windowClass[16] = {};
  GetClassNameW(child, windowClass, 16);
  // The static control's type is a number in the low style bits, not a flag, so it is masked out
  // and compared whole.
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

// The first window activated after the hook is set. Once it is filled, later activations start no
// second timer, so each test empties it before hooking.
HWND activatedBox = nullptr;

// Looks at the box once it shows its children, then answers it.
void CALLBACK LookAndAnswer(HWND, UINT, UINT_PTR timer, DWORD) {
  // A timer repeats until killed; without this the box could be answered twice.
  KillTimer(nullptr, timer);
  HWND box = activatedBox;
  seen->owner = GetWindow(box, GW_OWNER);
  wchar_t caption[64] = {};
  GetWindowTextW(box, caption, 64);
  seen->caption = caption;
  EnumChildWindows(box, NoteChild, 0);
  // Posted, not sent, so this callback returns before the box handles its answer. The high word of
  // zero means a button click, the low word is the button's id.
  PostMessageW(box, WM_COMMAND, seen->answer, 0);
}

// The activation notice comes before the box is ready to be looked at, so the hook only remembers
// the window and starts a timer. ShowMessage blocks the test meanwhile, but the box's own message
// loop dispatches the timer on this same thread.
LRESULT CALLBACK AnswerBox(int code, WPARAM wParam, LPARAM lParam) {
  HWND box = reinterpret_cast<HWND>(wParam);
  if (code == HCBT_ACTIVATE && seen != nullptr && box != mainWindow && activatedBox == nullptr) {
    activatedBox = box;
    // With no window the passed id is ignored; the new timer's id reaches the callback, which
    // kills it by that.
    SetTimer(nullptr, 0, 100, LookAndAnswer);
  }
  return CallNextHookEx(hook, code, wParam, lParam);
}

TEST(Win32Boxes, AMessageBoxIsOwnedByTheWindowCaptionedWithTheNameAndHasNoIcon) {
  RecordingWindow window;
  window.Backend().ShowWindow();
  SeenBox box;
  box.answer = IDNO;
  seen = &box;
  activatedBox = nullptr;
  mainWindow = window.Dialog().Handle();
  // Hooks this thread only, so the callbacks run on it and the shared globals need no lock.
  hook = SetWindowsHookExW(WH_CBT, AnswerBox, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  const MessageAnswer answer = window.ShowMessage("ログを削除しますか?", MessageButtons::kYesNo);
  UnhookWindowsHookEx(hook);
  seen = nullptr;
  EXPECT_EQ(answer, MessageAnswer::kNo);
  EXPECT_EQ(box.owner, window.Dialog().Handle());
  // The executable's name without its extension.
  EXPECT_EQ(box.caption, L"vantrel_win32_window_tests");
  EXPECT_EQ(ApplicationName(), "vantrel_win32_window_tests");
  EXPECT_FALSE(box.hasIcon);
  EXPECT_EQ(box.buttons, 2);
}

// The save dialog: the name typed without an extension, then Save.
void CALLBACK TypeNameAndSave(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  HWND dialog = activatedBox;
  seen->owner = GetWindow(dialog, GW_OWNER);
  constexpr int kFileNameCombo = 0x47C;  // cmb13
  constexpr int kFileNameEdit = 0x480;   // edt1
  // The name field may be a combo box or a plain edit, depending on the dialog, so the edit is
  // tried when there is no combo.
  HWND name = GetDlgItem(dialog, kFileNameCombo);
  if (name == nullptr) {
    name = GetDlgItem(dialog, kFileNameEdit);
  }
  wchar_t proposed[64] = {};
  GetWindowTextW(name, proposed, 64);
  // Here caption holds the proposed file name, not the dialog's title.
  seen->caption = proposed;
  SetWindowTextW(name, L"C:\\vantrel-win32-save-test");
  PostMessageW(dialog, WM_COMMAND, IDOK, 0);
}

// Works as AnswerBox does, with a longer delay before the dialog's fields are read and filled.
LRESULT CALLBACK AnswerSaveDialog(int code, WPARAM wParam, LPARAM lParam) {
  HWND dialog = reinterpret_cast<HWND>(wParam);
  if (code == HCBT_ACTIVATE && seen != nullptr && dialog != mainWindow && activatedBox == nullptr) {
    activatedBox = dialog;
    SetTimer(nullptr, 0, 500, TypeNameAndSave);
  }
  return CallNextHookEx(hook, code, wParam, lParam);
}

TEST(Win32Boxes, TheSaveDialogProposesTheNameAndAddsTheDefaultExtension) {
  RecordingWindow window;
  window.Backend().ShowWindow();
  SeenBox dialog;
  seen = &dialog;
  activatedBox = nullptr;
  mainWindow = window.Dialog().Handle();
  hook = SetWindowsHookExW(WH_CBT, AnswerSaveDialog, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  SaveFileRequest request;
  request.filters = {{"テキストファイル (*.txt)", "*.txt"}, {"すべてのファイル (*.*)", "*.*"}};
  request.proposedName = "log.txt";
  request.defaultExtension = "txt";
  const std::optional<std::string> path =
      window.Backend().SaveDialogs()->AskSavePath(window, request);
  UnhookWindowsHookEx(hook);
  seen = nullptr;
  activatedBox = nullptr;
  EXPECT_EQ(dialog.owner, window.Dialog().Handle());
  EXPECT_EQ(dialog.caption, L"log.txt");
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(*path, "C:\\vantrel-win32-save-test.txt");
}

TEST(Win32Boxes, TheSaveDialogsFilterListsEachDescriptionAndPattern) {
  const std::wstring filter =
      Win32FilterText({{"テキストファイル (*.txt)", "*.txt"}, {"すべてのファイル (*.*)", "*.*"}});
  static const wchar_t kExpected[] =
      L"テキストファイル (*.txt)\0*.txt\0すべてのファイル (*.*)\0*.*\0\0";
  // The length is given because the text has nulls inside and would otherwise end at the first
  // one. Subtracting 1 drops just the null the compiler adds to the literal; both written at its
  // end are still compared.
  EXPECT_EQ(filter, std::wstring(kExpected, sizeof kExpected / sizeof kExpected[0] - 1));
}

// Counts clicks alone, so other notifications the controls send do not disturb the expected
// numbers.
int Clicks(const RecordingWindow& window) {
  int clicks = 0;
  for (const auto& [id, notification] : window.commands) {
    clicks += notification == Notification::kClicked ? 1 : 0;
  }
  return clicks;
}

// A click on a button posted as the mouse would give it.
void PostClick(HWND button) {
  // The button reports a click when the release falls inside it after a press, so both messages
  // carry the same point near its corner.
  PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
  PostMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
}

TEST(Win32Boxes, InputThatReachedTheWindowDuringAWaitIsDroppedButItsMessagesAreNot) {
  RecordingWindow window;
  window.Backend().ShowWindow();
  PumpQueued(window.Dialog());
  // Outside a wait the same click is a click.
  PostClick(window.Hwnd(kConnectButton));
  PumpQueued(window.Dialog());
  ASSERT_EQ(Clicks(window), 1);
  // Forgets the first click, so the count after the wait starts from zero.
  window.commands.clear();

  {
    // The block ends the wait before the queue is pumped again; the click, the key and the posted
    // message all arrive while it lasts.
    WindowThreadWait wait(window);
    PostClick(window.Hwnd(kConnectButton));
    PostMessageW(window.Hwnd(kNameEdit), WM_KEYDOWN, 'A', 0);
    // 0x8000 is where the application's own message numbers begin, so this one, 0x8136, is not
    // input and has to survive the wait.
    window.Mailbox()->Post(0x8000u + 310);
  }
  PumpQueued(window.Dialog());
  EXPECT_EQ(Clicks(window), 0);
  EXPECT_EQ(window.ControlText(kNameEdit), "");
  EXPECT_EQ(window.posted, (std::vector<unsigned>{0x8000u + 310}));
}

}  // namespace
}  // namespace vantrel::ui
