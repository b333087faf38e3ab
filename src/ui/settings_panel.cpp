// The settings panel: the buzzer-linkage rows' enabling rules.
#include "ui/control_ids.h"
#include "ui/vantrel_dlg.h"

namespace vantrel::ui {

// Only sets enabled states, from the check marks as they stand, so callers change the marks first.
void CVantrelDlg::UpdateLinkRow(int row) {
  const id::LinkRowIds& ids = id::kLinkRows[row];
  bool linked = IsChecked(ids.check);
  EnableControl(ids.continuous, linked);
  EnableControl(ids.timed, linked);
  // The seconds field needs both marks: a timed choice in an unlinked row leaves it disabled.
  EnableControl(ids.seconds, linked && IsChecked(ids.timed));
}

void CVantrelDlg::ApplyLinkMode(int row, int mode) {
  const id::LinkRowIds& ids = id::kLinkRows[row];
  SetChecked(ids.check, mode != 0);
  // Mode 0 also selects continuous, so a row linked later already has a choice; mode 2 selects
  // timed.
  SetChecked(ids.continuous, mode != 2);
  SetChecked(ids.timed, mode == 2);
  UpdateLinkRow(row);
}

void CVantrelDlg::OnLinkRowClicked(int control) {
  for (int row = 0; row < static_cast<int>(id::kLinkRows.size()); ++row) {
    const id::LinkRowIds& ids = id::kLinkRows[row];
    if (control == ids.check || control == ids.continuous || control == ids.timed) {
      UpdateLinkRow(row);
      return;
    }
  }
}

}  // namespace vantrel::ui
