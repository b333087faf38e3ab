// The parameter block between the window's record and its controls. The
// settings fields have no copy apart from their controls: reading the block
// takes them from the controls, showing a block puts them there.
#include <QComboBox>

#include "model/param_block.h"
#include "ui/control_ids.h"
#include "ui/vantrel_dlg.h"

namespace vantrel::ui {

namespace {

// Folds every negative list position into the model's one value for no selection; 0 and above pass
// unchanged.
int SelectionOrNone(int selection) {
  return selection < 0 ? model::kNoSelection : selection;
}

}  // namespace

// Starts from a copy of the block last shown, so fields that no control holds, such as logCount,
// keep their values. block_ itself is not updated.
model::ParamBlock CVantrelDlg::ReadBlockFromControls() const {
  model::ParamBlock block = block_;
  for (int row = 0; row < model::kLinkRowSlots; ++row) {
    const id::LinkRowIds& ids = id::kLinkRows[row];
    block.linkRows[row].linked = IsChecked(ids.check);
    // The timed button alone decides the mode; ShowLinkRow sets the continuous button to its
    // opposite.
    block.linkRows[row].timed = IsChecked(ids.timed);
    block.linkRows[row].secondsText = ControlText(ids.seconds);
  }
  for (int j = 0; j < 4; ++j) {
    // Relies on the four host IDs being consecutive, as the server IDs below must be.
    block.pingHost[j] = ControlText(id::kPingHost1 + j);
  }
  block.pingTimeoutText = ControlText(id::kPingTimeout);
  block.pingIntervalText = ControlText(id::kPingInterval);
  block.pingErrorCountText = ControlText(id::kPingErrorCount);
  block.pingAction = SelectionOrNone(ListSelection(id::kPingAction));
  // The copy already carries the entries last shown; without clearing them the list's entries
  // would be appended after them.
  block.targetDoEntries.clear();
  for (int i = 0; i < ListCount(id::kPingTarget); ++i) {
    block.targetDoEntries.push_back(ListEntryText(id::kPingTarget, i));
  }
  block.pingTarget = SelectionOrNone(ListSelection(id::kPingTarget));
  for (int k = 0; k < 3; ++k) {
    block.ntpServer[k] = ControlText(id::kNtpServer1 + k);
  }
  return block;
}

// Replaces the record first, then the controls, so that a later ReadBlockFromControls starts from
// this block.
void CVantrelDlg::ShowBlockInControls(const model::ParamBlock& block) {
  block_ = block;
  // Tests whether a count is present, not its value: a count of 0 is still shown.
  if (block.logCount) {
    ShowLogCount(*block.logCount);
  }
  for (int row = 0; row < model::kLinkRowSlots; ++row) {
    ShowLinkRow(row, block.linkRows[row]);
  }
  for (int j = 0; j < 4; ++j) {
    SetControlText(id::kPingHost1 + j, block.pingHost[j]);
  }
  SetControlText(id::kPingTimeout, block.pingTimeoutText);
  SetControlText(id::kPingInterval, block.pingIntervalText);
  SetControlText(id::kPingErrorCount, block.pingErrorCountText);
  SelectListEntry(id::kPingAction, block.pingAction);
  ClearList(id::kPingTarget);
  for (const std::string& entry : block.targetDoEntries) {
    AddListEntry(id::kPingTarget, entry);
  }
  // Selected only after the refill, because the position refers to the new entries.
  SelectListEntry(id::kPingTarget, block.pingTarget);
  for (int k = 0; k < 3; ++k) {
    SetControlText(id::kNtpServer1 + k, block.ntpServer[k]);
  }
}

void CVantrelDlg::TakeConnectBlock(MessagePayload* payload) {
  // A null payload, or one of another type, casts to nullptr and leaves the record and controls as
  // they are.
  if (auto* carried = dynamic_cast<PayloadOf<model::ParamBlock>*>(payload)) {
    ShowBlockInControls(carried->value);
  }
}

void CVantrelDlg::ShowLinkRow(int row, const model::LinkRow& linkRow) {
  const id::LinkRowIds& ids = id::kLinkRows[row];
  SetChecked(ids.check, linkRow.linked);
  SetChecked(ids.continuous, !linkRow.timed);
  SetChecked(ids.timed, linkRow.timed);
  SetControlText(ids.seconds, linkRow.secondsText);
  // Comes last, once the row's controls hold their new values.
  UpdateLinkRow(row);
}

}  // namespace vantrel::ui
