// The Win32 dialog layer's own behaviour: texts and their bytes, typing
// rules, notifications, keys, timers and the ownership of posted bodies.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "win32_test_window.h"

namespace vantrel::ui {
namespace {

void Type(HWND control, const std::wstring& keys) {
  for (wchar_t key : keys) {
    SendMessageW(control, WM_CHAR, key, 0);
  }
}

std::wstring WideText(HWND control) {
  wchar_t text[256] = {};
  GetWindowTextW(control, text, 256);
  return text;
}

bool PutOnClipboard(HWND owner, const std::wstring& text) {
  if (!OpenClipboard(owner)) {
    return false;
  }
  EmptyClipboard();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  auto* copy = static_cast<wchar_t*>(GlobalLock(memory));
  text.copy(copy, text.size());
  copy[text.size()] = L'\0';
  GlobalUnlock(memory);
  const bool put = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
  CloseClipboard();
  return put;
}

TEST(Win32Dialog, AnEditKeepsGivenBytesThatAreNotUtf8UntilTheOperatorChangesThem) {
  RecordingWindow window;
  // "電源ON" in Shift-JIS: not UTF-8.
  const std::string deviceBytes = "\x93\x64\x8C\xB9ON";
  window.SetControlText(kNameEdit, deviceBytes);
  EXPECT_EQ(window.ControlText(kNameEdit), deviceBytes);
  // Shown with the bad bytes replaced, the rest as it is.
  const std::wstring shown = WideText(window.Hwnd(kNameEdit));
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown.substr(shown.size() - 2), L"ON");
  EXPECT_NE(shown.find(L'\xFFFD'), std::wstring::npos);

  SendMessageW(window.Hwnd(kNameEdit), EM_SETSEL, 100, 100);  // the caret to the end
  Type(window.Hwnd(kNameEdit), L"X");
  EXPECT_EQ(window.ControlText(kNameEdit).substr(window.ControlText(kNameEdit).size() - 3), "ONX");
  EXPECT_NE(window.ControlText(kNameEdit).find("\xEF\xBF\xBD"), std::string::npos);
}

TEST(Win32Dialog, JapaneseTextsCrossTheBoundaryWhole) {
  RecordingWindow window;
  window.SetControlText(kNameEdit, "送信先1 : ＯＫ");
  EXPECT_EQ(WideText(window.Hwnd(kNameEdit)), L"送信先1 : ＯＫ");
  EXPECT_EQ(window.ControlText(kNameLabel), "名前 :");
  EXPECT_EQ(window.ControlText(kConnectButton), "接続");
}

TEST(Win32Dialog, TheOffsetEditTakesOneLeadingSignAndDigits) {
  RecordingWindow window;
  HWND offset = window.Hwnd(kOffsetEdit);
  Type(offset, L"-1a+9");
  EXPECT_EQ(window.ControlText(kOffsetEdit), "-19");
  SendMessageW(offset, EM_SETSEL, 0, -1);
  Type(offset, L"+");
  EXPECT_EQ(window.ControlText(kOffsetEdit), "+");
  Type(offset, L"\b");
  EXPECT_EQ(window.ControlText(kOffsetEdit), "");
}

TEST(Win32Dialog, ADigitsOnlyEditRefusesOtherTypedCharacters) {
  RecordingWindow window;
  Type(window.Hwnd(kCountEdit), L"1x-2 3");
  EXPECT_EQ(window.ControlText(kCountEdit), "123");
}

TEST(Win32Dialog, NoLineBreakEntersASingleLineEdit) {
  RecordingWindow window;
  HWND edit = window.Hwnd(kNameEdit);
  Type(edit, L"ab\r\ncd");
  EXPECT_EQ(window.ControlText(kNameEdit), "abcd");
  ASSERT_TRUE(PutOnClipboard(window.Dialog().Handle(), L"12\r\n34"));
  SendMessageW(edit, WM_PASTE, 0, 0);
  EXPECT_EQ(window.ControlText(kNameEdit), "abcd12");
}

TEST(Win32Dialog, ControlsReportClicksSelectionsAndLostFocus) {
  RecordingWindow window;
  window.Backend().ShowWindow();
  window.FocusControl(kNameEdit);
  PumpQueued(window.Dialog());
  window.commands.clear();

  window.FocusControl(kOffsetEdit);
  SendMessageW(window.Hwnd(kConnectButton), BM_CLICK, 0, 0);  // takes the focus, then clicks
  window.AddListEntry(kSortedList, "b");
  window.SelectListEntry(kSortedList, 0);  // the program's choice: no report
  PumpQueued(window.Dialog());
  const std::vector<std::pair<int, Notification>> expected = {
      {kNameEdit, Notification::kKillFocus},
      {kOffsetEdit, Notification::kKillFocus},
      {kConnectButton, Notification::kClicked}};
  EXPECT_EQ(window.commands, expected);
  EXPECT_EQ(window.Backend().FocusedControl(), kConnectButton);
}

TEST(Win32Dialog, EnterDoesNothingAndEscEndsTheWindow) {
  RecordingWindow window;
  window.Backend().ShowWindow();
  window.FocusControl(kNameEdit);
  PostMessageW(window.Hwnd(kNameEdit), WM_KEYDOWN, VK_RETURN, 0);
  PumpQueued(window.Dialog());
  EXPECT_EQ(window.ends, 0);
  EXPECT_TRUE(window.commands.empty());
  PostMessageW(window.Hwnd(kNameEdit), WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_TRUE(PumpUntil(window.Dialog(), [&] { return window.ends == 1; }));
  EXPECT_FALSE(IsWindowVisible(window.Dialog().Handle()));
}

// A control hidden when the window shows gets its window only when it shows
// itself: what the program gave it meanwhile is read back the same, and is
// there when it shows, at its place in the dialog manager's order.
TEST(Win32Dialog, AControlHiddenAtTheWindowsShowKeepsWhatItWasGivenAndItsPlaceInTheOrder) {
  RecordingWindow window;
  const int pane =
      window.CreatePane(std::vector<int>{kOffsetEdit, kSortedList, kFirstRadio, kSecondRadio});
  window.ShowPane(pane, false);
  window.SetControlText(kOffsetEdit, "+9");
  window.EnableControl(kOffsetEdit, false);
  window.AddListEntry(kSortedList, "b", 2);
  window.AddListEntry(kSortedList, "c", 3);
  window.SelectListEntry(kSortedList, 1);
  window.AddListEntry(kSortedList, "A", 1);  // before the selected "c", which stays selected
  window.SetChecked(kSecondRadio, true);
  window.Backend().ShowWindow();

  const auto given = [&window] {
    EXPECT_EQ(window.ControlText(kOffsetEdit), "+9");
    EXPECT_FALSE(window.Backend().IsControlEnabled(kOffsetEdit));
    ASSERT_EQ(window.ListCount(kSortedList), 3);
    EXPECT_EQ(window.ListEntryText(kSortedList, 0), "A");
    EXPECT_EQ(window.ListEntryData(kSortedList, 0), 1);
    EXPECT_EQ(window.ListSelection(kSortedList), 2);
    EXPECT_EQ(window.ListEntryText(kSortedList, 2), "c");
    EXPECT_FALSE(window.IsChecked(kFirstRadio));
    EXPECT_TRUE(window.IsChecked(kSecondRadio));
  };
  given();
  window.ShowPane(pane, true);
  given();
  // With its window as without: the selected entry stays selected when an
  // entry goes before it.
  window.AddListEntry(kSortedList, "0", 0);
  EXPECT_EQ(window.ListSelection(kSortedList), 3);
  HWND offset = window.Dialog().Control(kOffsetEdit);
  EXPECT_TRUE(IsWindowVisible(offset));
  EXPECT_EQ(WideText(offset), L"+9");
  EXPECT_FALSE(IsWindowEnabled(offset));
  // The checked radio button carries its group's tab stop.
  EXPECT_FALSE(GetWindowLongPtrW(window.Hwnd(kFirstRadio), GWL_STYLE) & WS_TABSTOP);
  EXPECT_TRUE(GetWindowLongPtrW(window.Hwnd(kSecondRadio), GWL_STYLE) & WS_TABSTOP);

  std::vector<int> order;
  for (HWND child = GetWindow(window.Dialog().Handle(), GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    order.push_back(GetDlgCtrlID(child));
  }
  EXPECT_EQ(order, (std::vector<int>{kNameLabel, kNameEdit, kOffsetEdit, kConnectButton,
                                     kSortedList, kFirstRadio, kSecondRadio, kBar, kCountEdit}));
  // Tab goes from the name through the edit that came late to the button.
  window.FocusControl(kNameEdit);
  EXPECT_EQ(GetNextDlgTabItem(window.Dialog().Handle(), window.Hwnd(kNameEdit), FALSE),
            window.Hwnd(kConnectButton));  // the disabled edit is passed over
  window.EnableControl(kOffsetEdit, true);
  EXPECT_EQ(GetNextDlgTabItem(window.Dialog().Handle(), window.Hwnd(kNameEdit), FALSE), offset);
}

TEST(Win32Dialog, ASortedListKeepsItsEntriesInOrderCaseIgnored) {
  RecordingWindow window;
  EXPECT_EQ(window.AddListEntry(kSortedList, "b", 2), 0);
  EXPECT_EQ(window.AddListEntry(kSortedList, "C", 3), 1);
  EXPECT_EQ(window.AddListEntry(kSortedList, "a", 1), 0);
  EXPECT_EQ(window.ListSelection(kSortedList), -1);  // adding selects nothing
  EXPECT_EQ(window.ListEntryText(kSortedList, 2), "C");
  EXPECT_EQ(window.ListEntryData(kSortedList, 2), 3);
}

TEST(Win32Dialog, ARadioGroupHasOneCheckedButtonWhoeverChecksIt) {
  RecordingWindow window;
  window.SetChecked(kFirstRadio, true);
  window.SetChecked(kSecondRadio, true);
  EXPECT_FALSE(window.IsChecked(kFirstRadio));
  EXPECT_TRUE(window.IsChecked(kSecondRadio));
}

TEST(Win32Dialog, TheBusyBarCountsAsItemsOfTheFetch) {
  RecordingWindow window;
  DialogBackend& bar = window.Backend();
  bar.SetBusyRange(kBar, 0, 40);
  bar.SetBusyValue(kBar, 12);
  EXPECT_EQ(bar.BusyText(kBar), "");
  bar.ShowBusyCount(kBar, true);
  EXPECT_EQ(bar.BusyText(kBar), "12 / 40 件");
  bar.SetBusyRange(kBar, 0, 0);
  EXPECT_NE(GetWindowLongPtrW(window.Hwnd(kBar), GWL_STYLE) & PBS_MARQUEE, 0);
}

TEST(Win32Dialog, TimersTickByTheWindowsOwnNumbers) {
  RecordingWindow window;
  window.SetTimer(7, 20);
  EXPECT_EQ(window.TimerPeriod(7), 20);
  ASSERT_TRUE(PumpUntil(window.Dialog(), [&] { return window.ticks.size() >= 2; }));
  window.KillTimer(7);
  EXPECT_FALSE(window.HasTimer(7));
  EXPECT_EQ(window.ticks.front(), 7);
}

struct CountedBody {
  static constexpr unsigned kNumber = 0x8000 + 300;
  std::shared_ptr<int> token;
};

TEST(Win32Dialog, PostedBodiesArriveInOrder) {
  RecordingWindow window;
  auto mailbox = window.Mailbox();
  mailbox->Post(0x8000u + 301);
  mailbox->Post(0x8000u + 302);
  mailbox->Post(CountedBody{});
  ASSERT_TRUE(PumpUntil(window.Dialog(), [&] { return window.posted.size() == 3; }));
  EXPECT_EQ(window.posted, (std::vector<unsigned>{0x8000 + 301, 0x8000 + 302, 0x8000 + 300}));
}

TEST(Win32Dialog, BodiesStillQueuedOrPostedLaterAreFreedWhenTheWindowGoes) {
  auto token = std::make_shared<int>(0);
  std::shared_ptr<MessageMailbox> mailbox;
  const int liveBefore = Win32Dialog::LiveBodies();
  {
    RecordingWindow window;
    mailbox = window.Mailbox();
    for (int i = 0; i < 5; ++i) {
      ASSERT_TRUE(mailbox->Post(CountedBody{token}));
    }
    EXPECT_EQ(token.use_count(), 6);
    EXPECT_EQ(Win32Dialog::LiveBodies(), liveBefore + 5);
  }
  EXPECT_EQ(token.use_count(), 1);  // the five queued bodies are gone
  EXPECT_EQ(Win32Dialog::LiveBodies(), liveBefore);
  EXPECT_FALSE(mailbox->Post(CountedBody{token}));
  EXPECT_EQ(token.use_count(), 1);
}

TEST(Win32Dialog, BodiesPostedAfterTheEndAreNotHandedOver) {
  auto token = std::make_shared<int>(0);
  RecordingWindow window;
  window.Mailbox()->Post(CountedBody{token});
  window.End(1);
  EXPECT_FALSE(window.Mailbox()->Post(CountedBody{token}));
  PumpQueued(window.Dialog());
  EXPECT_TRUE(window.posted.empty());
  EXPECT_EQ(token.use_count(), 1);
}

}  // namespace
}  // namespace vantrel::ui
