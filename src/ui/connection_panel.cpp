// The connection panel: connect and disconnect, the connect's results, the
// busy indicator, and the layout of the whole window for either state.
#include <QProgressBar>

#include "link/device_clock.h"
#include "link/exchange.h"
#include "link/messages.h"
#include "model/model_table.h"
#include "model/units.h"
#include "ui/connect_worker_link.h"
#include "ui/control_ids.h"
#include "ui/start_options.h"
#include "ui/vantrel_dlg.h"

namespace vantrel::ui {

namespace {

// The controls of the clock group, the PING group and the NTP group that
// the layout shows and hides together.
constexpr int kClockDisplays[] = {id::kPcClock, id::kDeviceClock, id::kOffset, id::kSyncClock};
constexpr int kClockFrame[] = {id::kClockGroup, id::kOffsetLabel, id::kPcClockLabel,
                               id::kDeviceClockLabel};
constexpr int kPingHosts[] = {id::kPingHost1, id::kPingHost1 + 1, id::kPingHost1 + 2,
                              id::kPingHost1 + 3};
constexpr int kPingFields[] = {id::kPingTimeout, id::kPingInterval, id::kPingErrorCount};
// Kept apart from kPingFields because these are enabled only for a model with outputs.
constexpr int kPingLists[] = {id::kPingAction, id::kPingTarget};
constexpr int kNtpServers[] = {id::kNtpServer1, id::kNtpServer1 + 1, id::kNtpServer1 + 2};
constexpr int kNtpLabels[] = {id::kNtpLabel1, id::kNtpLabel1 + 1, id::kNtpLabel1 + 2};
constexpr int kLogControls[] = {id::kLogFetch, id::kLogDelete, id::kLogGroup, id::kLogCountText};

}  // namespace

void CVantrelDlg::OnConnectClicked(int) {
  OnConnectButton();
}

// One button for both directions, told apart by isConnected_. Disconnecting finishes here;
// connecting only starts a worker, and isConnected_ turns true later, in OnLinkConnected.
void CVantrelDlg::OnConnectButton() {
  if (isConnected_) {
    // Nothing is sent to the device. A log fetch or settings write still
    // reading from it ends now, as a receive failure; a socket its owner
    // has closed is never touched.
    link_->SocketRecord().EndRecordedConnection();
    isConnected_ = false;
    ApplyConnectionLayout();
    deviceClock_.timeBase = 0;
    return;
  }
  if (model::TrimBlanks(ControlText(id::kAddress)).empty()) {
    MessageBox("接続先を入力してください。");
    return;
  }
  // Stays disabled until a result handler runs ApplyConnectionLayout, so a second click cannot
  // start a second worker meanwhile.
  EnableControl(id::kConnect, false);
  StartConnect();
}

// Gathers what the worker needs on the window's thread and returns without the outcome, which is
// handled in OnLinkConnected, OnLinkConnectFailed or OnLinkBasicMode.
void CVantrelDlg::StartConnect() {
  block_.capabilities = 0;
  // Unchanged, blanks included: the trimmed text only served the blank test.
  link_->SetDeviceAddress(ControlText(id::kAddress));
  // Posted before the worker starts, so the busy bar's begin is queued ahead of the worker's own
  // messages.
  PostMessage(link::WM_BUSY_BEGIN);

  // Read here because Qt widgets may be used only from the GUI thread; the worker gets a block of
  // its own.
  model::ParamBlock start = ReadBlockFromControls();
  start.logCount.reset();
  // The lambda shares ownership of the link and does not capture the window, so the link lasts as
  // long as the worker uses it, even if the window goes first.
  std::shared_ptr<WindowLink> link = link_;
  workers_.Start(
      [link, start = std::move(start)]() mutable { RunConnectWorker(link, std::move(start)); });
}

// The block is taken first because the layout and the clock test below both read block_.
int CVantrelDlg::OnLinkConnected(std::intptr_t, std::intptr_t, MessagePayload* payload) {
  TakeConnectBlock(payload);
  PostMessage(link::WM_BUSY_END);
  isConnected_ = true;
  ApplyConnectionLayout();
  if (block_.capabilities & model::CAP_NTP) {
    link::ReadDeviceClock(*link_, deviceClock_);
  }
  emit ConnectFinished(true);
  return 0;
}

// The layout is applied only after the message box call returns, so the connect button stays
// disabled until then.
int CVantrelDlg::OnLinkConnectFailed(std::intptr_t wParam, std::intptr_t lParam,
                                     MessagePayload* payload) {
  TakeConnectBlock(payload);
  PostMessage(link::WM_BUSY_END);
  MessageBox(FormatText("接続エラー : %d: %d", static_cast<int>(wParam), static_cast<int>(lParam)));
  isConnected_ = false;
  ApplyConnectionLayout();
  emit ConnectFinished(false);
  return 0;
}

// Handled like a failed connect, but with a fixed text in place of the two codes.
int CVantrelDlg::OnLinkBasicMode(std::intptr_t, std::intptr_t, MessagePayload* payload) {
  TakeConnectBlock(payload);
  PostMessage(link::WM_BUSY_END);
  MessageBox("BASICモードでは使用できません。");
  isConnected_ = false;
  ApplyConnectionLayout();
  emit ConnectFinished(false);
  return 0;
}

int CVantrelDlg::OnBusyBegin(std::intptr_t, std::intptr_t, MessagePayload*) {
  ShowControl(id::kStatusLine, false);
  auto* bar = ControlAs<QProgressBar>(id::kBusyBar);
  // In Qt, a range of 0 to 0 makes the bar run without showing a share done.
  bar->setRange(0, 0);
  bar->show();
  return 0;
}

int CVantrelDlg::OnBusyEnd(std::intptr_t, std::intptr_t, MessagePayload*) {
  // Not counted: the first end restores the status line even while another
  // operation still runs.
  ShowControl(id::kStatusLine, true);
  auto* bar = ControlAs<QProgressBar>(id::kBusyBar);
  bar->setRange(0, 1);  // a bar with a range stands still
  bar->hide();
  return 0;
}

// isConnected_ and the layout stay as they are: a failed exchange does not by itself disconnect
// the window.
int CVantrelDlg::OnExchangeFailed(std::intptr_t wParam, std::intptr_t lParam, MessagePayload*) {
  PostMessage(link::WM_BUSY_END);
  MessageBox(link::ExchangeFailureText(static_cast<int>(wParam), lParam));
  return 0;
}

// Brings the whole window in line with isConnected_, so it must run after that flag is set. The
// disconnected half hides the groups and resets the link rows. The connected half adds groups back
// by capability bit and relies on the earlier hiding for those whose bit is clear.
void CVantrelDlg::ApplyConnectionLayout() {
  if (!isConnected_) {
    EnableControl(id::kConnect, true);
    SetControlText(id::kConnect, "接続");
    for (int control : kClockDisplays) {
      ShowControl(control, false);
    }
    for (int control : kClockFrame) {
      ShowControl(control, false);
    }
    // Covers every slot, not just the rows the last model showed.
    for (int row = 0; row < model::kLinkRowSlots; ++row) {
      const id::LinkRowIds& ids = id::kLinkRows[row];
      // Back to the defaults before UpdateLinkRow runs, so the next device does not start with the
      // last one's checks.
      SetChecked(ids.check, false);
      SetChecked(ids.continuous, true);
      SetChecked(ids.timed, false);
      UpdateLinkRow(row);
      for (int control : {ids.check, ids.continuous, ids.timed, ids.seconds}) {
        ShowControl(control, false);
      }
    }
    for (int control : {id::kLinkGroup, id::kBuzzerGroup, id::kBuzzerTest}) {
      ShowControl(control, false);
    }
    for (int control : kPingHosts) {
      ShowControl(control, false);
    }
    for (int control : kPingFields) {
      ShowControl(control, false);
    }
    for (int control : kPingLists) {
      ShowControl(control, false);
    }
    ShowControl(id::kPingGroup, false);
    // Needs the label ids to be consecutive; the last one is included.
    for (int control = id::kPingLabelFirst; control <= id::kPingLabelLast; ++control) {
      ShowControl(control, false);
    }
    for (int control : kLogControls) {
      ShowControl(control, false);
    }
    for (int control : kNtpServers) {
      ShowControl(control, false);
    }
    ShowControl(id::kNtpGroup, false);
    for (int control : kNtpLabels) {
      ShowControl(control, false);
    }
    SetControlText(id::kConnectionStatus, "");
  } else {
    // Shows and enables only: the disconnected layout ran before every connect.
    const model::ModelEntry& modelRow = model::ModelRow(block_.modelIndex);
    EnableControl(id::kConnect, true);
    SetControlText(id::kConnect, "切断");
    SetControlText(id::kConnectionStatus, FormatText("接続中 : %s シリーズ", modelRow.seriesName));
    // The capability bits are tested independently: a device with CAP_PING alone gets the PING
    // group and neither of the others.
    if (block_.capabilities & model::CAP_BUZZER) {
      for (int control : {id::kLinkGroup, id::kBuzzerGroup, id::kBuzzerTest}) {
        ShowControl(control, true);
      }
      // The smaller count keeps row inside kLinkRows; a model with more rows than slots shows only
      // the first kLinkRowSlots.
      int rows = std::min(model::LinkRowCount(modelRow), model::kLinkRowSlots);
      for (int row = 0; row < rows; ++row) {
        const id::LinkRowIds& ids = id::kLinkRows[row];
        for (int control : {ids.check, ids.continuous, ids.timed, ids.seconds}) {
          ShowControl(control, true);
        }
        // Only the check box is enabled here; the row's other three controls are shown with the
        // enabling they already have.
        EnableControl(ids.check, true);
        SetControlText(ids.check, model::RowLabel(modelRow, row));
      }
      EnableControl(id::kBuzzerTest, true);
    }
    if (block_.capabilities & model::CAP_PING) {
      for (int control : kPingFields) {
        ShowControl(control, true);
      }
      for (int control : kPingLists) {
        ShowControl(control, true);
      }
      ShowControl(id::kPingGroup, true);
      for (int control = id::kPingLabelFirst; control <= id::kPingLabelLast; ++control) {
        ShowControl(control, true);
      }
      for (int control : kPingHosts) {
        ShowControl(control, true);
        EnableControl(control, true);
      }
      for (int control : kPingFields) {
        EnableControl(control, true);
      }
      bool hasOutputs = modelRow.doCount != 0;
      for (int control : kPingLists) {
        EnableControl(control, hasOutputs);
      }
      if (!hasOutputs) {
        // Must come before the test below: selection 0 makes "0 != 0" false, so the target list
        // ends up disabled too.
        SelectListEntry(id::kPingAction, 0);  // "なし"
      }
      // No selection counts as not the first entry.
      EnableControl(id::kPingTarget, ListSelection(id::kPingAction) != 0);
    }
    if (block_.capabilities & model::CAP_NTP) {
      ShowControl(id::kNtpGroup, true);
      for (int control : kNtpLabels) {
        ShowControl(control, true);
      }
      for (int control : kClockDisplays) {
        ShowControl(control, true);
      }
      for (int control : kClockFrame) {
        ShowControl(control, true);
      }
      for (int control : kNtpServers) {
        ShowControl(control, true);
        EnableControl(control, true);
      }
      EnableControl(id::kSyncClock, true);
    }
  }
  // The adapter and address can be changed only while disconnected, and settings written only
  // while connected.
  EnableControl(id::kAdapterList, !isConnected_);
  EnableControl(id::kAddress, !isConnected_);
  EnableControl(id::kWriteSettings, isConnected_);
  // Cleared on each pass, in either direction, so no log text carries over into the next
  // connection.
  logText_.clear();
}

}  // namespace vantrel::ui
