/*
 * Builds one dialog from a fixed table and turns what the layer reports into public records that
 * tests compare. The constructor creates the controls and the driver but does not show the window,
 * so a test can set state first and call Open() later. The overridden handlers append to vectors
 * or raise a count, so each record keeps the order of arrival until a test clears it.
 */
#include "dialog_contract/contract_window.h"

#include "ui/dialog/control_row.h"
#include "ui/window/window_fonts.h"

namespace vantrel::ui::contract {

namespace {

using enum ControlKind;

// Row order matters: the key tests expect Tab to follow it. kSecondRadio has no kGroupStart, so it
// belongs to the group that kFirstRadio begins.
const ControlRow kTable[] = {
    {kNameLabel, kLabel, "名前 :", 5, 5, 30, 8, kNoStyle},
    {kNameEdit, kEdit, "", 40, 3, 70, 14, kTabStop},
    {kOffsetEdit, kEdit, "", 40, 21, 25, 14, kTabStop | kSignedDigits},
    {kCountEdit, kEdit, "", 120, 21, 40, 14, kTabStop | kDigitsOnly},
    {kConnectButton, kPushButton, "接続", 120, 3, 50, 14, kTabStop},
    {kSortedList, kDropDownList, "", 5, 40, 80, 60, kTabStop | kSorted},
    {kPlainList, kDropDownList, "", 90, 40, 80, 60, kTabStop},
    {kGroup, kGroupBox, "連動", 3, 55, 170, 20, kNoStyle},
    {kLinkCheck, kCheckBox, "DI1", 8, 62, 30, 10, kTabStop},
    {kFirstRadio, kRadioButton, "連続", 45, 62, 40, 10, kTabStop | kGroupStart},
    {kSecondRadio, kRadioButton, "指定時間 (秒)", 90, 62, 60, 10, kNoStyle},
    {kBar, kProgressBar, "", 5, 80, 165, 14, kNoStyle},
    {kTrace, kEdit, "", 5, 98, 165, 40, kMultiLine | kReadOnly | kVerticalScroll},
};

}  // namespace

std::atomic<int> CountedBody::alive{0};

ContractWindow::ContractWindow() {
  CreateControls(kTable, std::size(kTable), DialogFont());
  SetClientSizeInUnits(180, 145);
  Backend().SetTitle("契約");
  Backend().UseDialogFrame();
  ui_ = testing::MakeUiDriver(*this);
}

bool ContractWindow::Open() {
  Backend().ShowWindow();
  // The result is the driver's, so a test can stop when the window did not become active.
  return ui_->ActivateWindow();
}

void ContractWindow::OnCommand(int id, Notification notification) {
  commands.push_back({id, notification});
}

// The number is recorded before the callback runs, so onPosted already finds its own message last
// in posted.
void ContractWindow::OnPostedMessage(PostedMessage& message) {
  posted.push_back(message.message);
  if (onPosted) {
    onPosted(message);
  }
}

void ContractWindow::OnTimer(int timerId) {
  ticks.push_back(timerId);
}

void ContractWindow::OnControlShown(int id) {
  shownControls.push_back(id);
}

// Counts the end, then passes it to the base class, whose own handling would otherwise be skipped.
void ContractWindow::OnDialogEnd() {
  ++ends;
  CDialogWindow::OnDialogEnd();
}

}  // namespace vantrel::ui::contract
