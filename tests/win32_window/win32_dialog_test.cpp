// What is Win32's own in the dialog layer, beside the contract suite that
// both windows keep (tests/ui/dialog_contract): the window's frame styles,
// the dialog manager's order of controls whose windows are made late, the
// progress bar's marquee style, the heap bodies that travel with posted
// messages, and a window that Windows does not make.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "ui/dialog/win32/win32_posted_bodies.h"
#include "win32_test_window.h"

namespace vantrel::ui {
namespace {

TEST(Win32Dialog, TheFrameIsAModalDialogFrameWithACaptionAndTheSystemMenuOnly) {
  RecordingWindow window;
  window.Backend().UseDialogFrame();
  HWND hwnd = window.Dialog().Handle();
  const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
  const LONG_PTR exStyle = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
  EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU | DS_MODALFRAME),
            WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);
  EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), 0);
  // Its own button on the task bar.
  EXPECT_EQ(exStyle & (WS_EX_DLGMODALFRAME | WS_EX_APPWINDOW),
            WS_EX_DLGMODALFRAME | WS_EX_APPWINDOW);
}

// A control hidden when the window shows gets its window only when it shows
// itself, placed at its place in the dialog manager's order, with the tab
// stop of its radio group at the checked button.
TEST(Win32Dialog, AControlMadeLateStandsAtItsPlaceInTheDialogManagersOrder) {
  RecordingWindow window;
  const int pane =
      window.CreatePane(std::vector<int>{kOffsetEdit, kSortedList, kFirstRadio, kSecondRadio});
  window.ShowPane(pane, false);
  window.EnableControl(kOffsetEdit, false);
  window.SetChecked(kSecondRadio, true);
  window.Backend().ShowWindow();
  HWND offset = window.Dialog().Control(kOffsetEdit);
  EXPECT_FALSE(IsWindowVisible(offset));
  window.ShowPane(pane, true);
  EXPECT_TRUE(IsWindowVisible(offset));
  EXPECT_FALSE(IsWindowEnabled(offset));
  EXPECT_FALSE(GetWindowLongPtrW(window.Hwnd(kFirstRadio), GWL_STYLE) & WS_TABSTOP);
  EXPECT_TRUE(GetWindowLongPtrW(window.Hwnd(kSecondRadio), GWL_STYLE) & WS_TABSTOP);

  std::vector<int> order;
  for (HWND child = GetWindow(window.Dialog().Handle(), GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    order.push_back(GetDlgCtrlID(child));
  }
  EXPECT_EQ(order, (std::vector<int>{kNameLabel, kNameEdit, kOffsetEdit, kConnectButton,
                                     kSortedList, kFirstRadio, kSecondRadio, kBar, kCountEdit}));
  // The dialog manager passes the disabled edit over, and reaches it once
  // it is enabled.
  EXPECT_EQ(GetNextDlgTabItem(window.Dialog().Handle(), window.Hwnd(kNameEdit), FALSE),
            window.Hwnd(kConnectButton));
  window.EnableControl(kOffsetEdit, true);
  EXPECT_EQ(GetNextDlgTabItem(window.Dialog().Handle(), window.Hwnd(kNameEdit), FALSE), offset);
}

TEST(Win32Dialog, TheBusyBarIsAMarqueeExactlyWhileItHasNoRange) {
  RecordingWindow window;
  DialogBackend& bar = window.Backend();
  bar.SetBusyRange(kBar, 0, 40);
  EXPECT_EQ(GetWindowLongPtrW(window.Hwnd(kBar), GWL_STYLE) & PBS_MARQUEE, 0);
  bar.SetBusyRange(kBar, 0, 0);
  EXPECT_NE(GetWindowLongPtrW(window.Hwnd(kBar), GWL_STYLE) & PBS_MARQUEE, 0);
  bar.SetBusyRange(kBar, 0, 1);
  EXPECT_EQ(GetWindowLongPtrW(window.Hwnd(kBar), GWL_STYLE) & PBS_MARQUEE, 0);
  EXPECT_EQ(SendMessageW(window.Hwnd(kBar), PBM_GETRANGE, FALSE, 0), 1);
}

struct CountedBody {
  static constexpr unsigned kNumber = 0x8000 + 300;
  std::shared_ptr<int> token;
};

TEST(Win32Dialog, BodiesStillQueuedOrPostedLaterAreFreedWhenTheWindowGoes) {
  auto token = std::make_shared<int>(0);
  std::shared_ptr<MessageMailbox> mailbox;
  const int liveBefore = LiveBodies();
  {
    RecordingWindow window;
    mailbox = window.Mailbox();
    for (int i = 0; i < 5; ++i) {
      ASSERT_TRUE(mailbox->Post(CountedBody{token}));
    }
    EXPECT_EQ(token.use_count(), 6);
    EXPECT_EQ(LiveBodies(), liveBefore + 5);
  }
  EXPECT_EQ(token.use_count(), 1);  // the five queued bodies are gone
  EXPECT_EQ(LiveBodies(), liveBefore);
  EXPECT_FALSE(mailbox->Post(CountedBody{token}));
  EXPECT_EQ(token.use_count(), 1);
}

TEST(Win32Dialog, APostThatWindowsRefusesGivesTheBodyBack) {
  auto token = std::make_shared<int>(0);
  const int liveBefore = LiveBodies();
  PostedMessage message{CountedBody::kNumber, std::any(CountedBody{token})};
  // No window to post to: PostMessageW fails as for a full queue.
  EXPECT_FALSE(PostBody(nullptr, message));
  ASSERT_NE(message.BodyAs<CountedBody>(), nullptr);
  EXPECT_EQ(token.use_count(), 2);  // the poster's still
  EXPECT_EQ(LiveBodies(), liveBefore);
}

class SilentHost : public DialogHost {
 public:
  void OnCommand(int, Notification) override {}
  void OnPostedMessage(PostedMessage&) override { ++posted; }
  void OnTimer(int) override {}
  void OnControlShown(int) override {}
  void OnDialogEnd() override {}
  int posted = 0;
};

// A template whose window class does not exist: Windows makes no window.
std::vector<WORD> TemplateOfNoClass() {
  std::vector<WORD> words = {
      1, 0xFFFF, 0, 0, 0, 0, LOWORD(WS_POPUP | WS_CAPTION), HIWORD(WS_POPUP | WS_CAPTION),
      0, 0,      0, 0, 0, 0};
  for (wchar_t c : std::wstring(L"VantrelNoSuchWindowClass")) {
    words.push_back(static_cast<WORD>(c));
  }
  words.insert(words.end(), {0, 0, 0});  // the class name's end, no title, padding
  return words;
}

TEST(Win32Dialog, AWindowThatCannotBeMadeSaysSoAndWaitsForNothing) {
  SilentHost host;
  const std::vector<WORD> noClass = TemplateOfNoClass();
  Win32Dialog dialog(host, noClass);
  EXPECT_FALSE(dialog.IsMade());
  EXPECT_EQ(dialog.RunModal(), -1);  // at once: no loop that waits for nothing
  PostedMessage message{0x8000u + 301, std::any(CountedBody{})};
  EXPECT_FALSE(dialog.Queue(message));
  EXPECT_EQ(host.posted, 0);
  // The window made from the layer's own template is.
  RecordingWindow window;
  EXPECT_TRUE(window.Backend().IsMade());
}

}  // namespace
}  // namespace vantrel::ui
