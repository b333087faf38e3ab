/*
 * Builds a small dialog from a fixed table of controls and records the commands, posted messages,
 * timer ticks and ends that reach it. The two pump functions stand in for the modal loop: they
 * take messages off the thread's queue and hand them to the dialog, whose handlers then fill the
 * records a test reads.
 */
#include "win32_test_window.h"

#include "ui/dialog/control_row.h"

namespace vantrel::ui {

namespace {

using enum ControlKind;

// Places are in dialog units. Tests compare against these numbers and this row order, so they
// change together.
const ControlRow kTable[] = {
    {kNameLabel, kLabel, "名前 :", 5, 5, 30, 8, kNoStyle},
    {kNameEdit, kEdit, "", 40, 3, 70, 14, kTabStop},
    {kOffsetEdit, kEdit, "", 40, 21, 25, 14, kTabStop | kSignedDigits},
    {kConnectButton, kPushButton, "接続", 120, 3, 50, 14, kTabStop},
    {kSortedList, kDropDownList, "", 5, 40, 100, 60, kTabStop | kSorted},
    {kFirstRadio, kRadioButton, "連続", 5, 60, 40, 10, kTabStop | kGroupStart},
    {kSecondRadio, kRadioButton, "指定時間 (秒)", 50, 60, 60, 10, kNoStyle},
    {kBar, kProgressBar, "", 5, 75, 165, 14, kNoStyle},
    {kCountEdit, kEdit, "", 120, 21, 40, 14, kTabStop | kDigitsOnly},
};

}  // namespace

RecordingWindow::RecordingWindow() {
  CreateControls(kTable, sizeof kTable / sizeof kTable[0],
                 FontRequest{{"MS UI Gothic", "Noto Sans CJK JP"}, 9});
  // Leaves a margin round the table: the bar, its lowest and widest row, ends at 5 + 165 = 170
  // across and 75 + 14 = 89 down.
  SetClientSizeInUnits(180, 95);
}

void RecordingWindow::OnCommand(int id, Notification notification) {
  commands.emplace_back(id, notification);
}

void RecordingWindow::OnPostedMessage(PostedMessage& message) {
  posted.push_back(message.message);
}

void RecordingWindow::OnTimer(int timerId) {
  ticks.push_back(timerId);
}

void RecordingWindow::OnDialogEnd() {
  ++ends;
  CDialogWindow::OnDialogEnd();
}

// The condition is tested before the time limit, so one that already holds succeeds even with a
// limit of 0.
bool PumpUntil(Win32Dialog& dialog, const std::function<bool()>& done, int limitMs) {
  const ULONGLONG until = GetTickCount64() + static_cast<ULONGLONG>(limitMs);
  while (!done()) {
    if (GetTickCount64() >= until) {
      return false;
    }
    MSG message;
    if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      dialog.HandleQueuedMessage(message);
    } else {
      // Sleeps until a message comes, but at most 10 ms, so a condition met without a message is
      // noticed too.
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
  }
  return true;
}

// Messages that handlers post meanwhile are handled as well; it returns once the queue is empty,
// without waiting.
void PumpQueued(Win32Dialog& dialog) {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    dialog.HandleQueuedMessage(message);
  }
}

}  // namespace vantrel::ui
