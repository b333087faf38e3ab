// The log panel: the count that the device reported.
#include "ui/control_ids.h"
#include "ui/vantrel_dlg.h"

namespace vantrel::ui {

void CVantrelDlg::ShowLogCount(int value) {
  for (int control : {id::kLogFetch, id::kLogDelete, id::kLogGroup, id::kLogCountText}) {
    ShowControl(control, true);
  }
  EnableControl(id::kLogFetch, value != 0);
  EnableControl(id::kLogDelete, value != 0);
  SetControlText(id::kLogCountText, FormatText("ログ数 : %d", value));
  SetControlText(id::kLogOffset, "0");
  SetControlText(id::kLogFetchCount, FormatText("%d", value));
}

}  // namespace vantrel::ui
