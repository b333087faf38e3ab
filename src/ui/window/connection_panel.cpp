#include "ui/window/connection_panel.h"

#include "link/device_clock.h"
#include "link/failure_text.h"
#include "model/model_table.h"
#include "model/units.h"
#include "ui/window/connect_worker_link.h"
#include "ui/window/control_ids.h"
#include "ui/window/vantrel_dlg.h"

namespace vantrel::ui {

namespace {

// The always-present controls that are enabled in one state only; walked
// after the groups.
struct StateEnabling {
  int control;
  bool enabledWhenConnected;
};

constexpr StateEnabling kAlwaysPresent[] = {
    {id::kAdapterList, false},
    {id::kAddress, false},
    {id::kWriteSettings, true},
};

}  // namespace

ConnectionPanel::ConnectionPanel(CVantrelDlg& window, WindowState& state)
    : window_(window), state_(state) {}

const std::vector<ConnectionPanel::CommandRoute>& ConnectionPanel::CommandRoutes() {
  static const std::vector<CommandRoute> routes = {
      {id::kConnect, Notification::kClicked, &ConnectionPanel::OnConnectClicked},
  };
  return routes;
}

const std::vector<ConnectionPanel::MessageRoute>& ConnectionPanel::MessageRoutes() {
  static const std::vector<MessageRoute> routes = {
      Route(&ConnectionPanel::OnLinkConnected), Route(&ConnectionPanel::OnLinkConnectFailed),
      Route(&ConnectionPanel::OnLinkBasicMode), Route(&ConnectionPanel::OnBusyBegin),
      Route(&ConnectionPanel::OnBusyEnd),       Route(&ConnectionPanel::OnExchangeFailed),
  };
  return routes;
}

const std::vector<ConnectionPanel::TimerRoute>& ConnectionPanel::TimerRoutes() {
  static const std::vector<TimerRoute> routes;
  return routes;
}

void ConnectionPanel::OnConnectClicked(int) {
  OnConnectButton();
}

void ConnectionPanel::OnConnectButton() {
  if (state_.isConnected) {
    EndRunningExchange();
    state_.isConnected = false;
    ApplyConnectionLayout();
    state_.deviceClock.timeBase = 0;
    return;
  }
  if (model::TrimBlanks(window_.ControlText(id::kAddress)).empty()) {
    window_.ShowMessage("接続先を入力してください。");
    return;
  }
  StartConnect();
  // Disabled once the worker runs: the device's side of the connect starts
  // without waiting for the window, which shows nothing before this handler
  // returns.
  window_.EnableControl(id::kConnect, false);
}

void ConnectionPanel::EndRunningExchange() {
  // Nothing is sent to the device. A log fetch or settings write still
  // reading from it ends now, as a receive failure; a socket its owner has
  // closed is never touched.
  window_.Link()->SocketRecord().EndRecordedConnection();
}

void ConnectionPanel::StartConnect() {
  state_.block.capabilities = 0;
  // Unchanged, blanks included: the trimmed text only served the blank test.
  window_.Link()->SetDeviceAddress(window_.ControlText(id::kAddress));
  window_.Post(BusyBegin{});

  model::ParamBlock start = window_.ReadBlockFromControls();
  start.logCount.reset();
  std::shared_ptr<WindowLink> link = window_.Link();
  window_.Workers().Start(
      [link, start = std::move(start)]() mutable { RunConnectWorker(link, std::move(start)); });
}

void ConnectionPanel::OnLinkConnected(LinkConnected& message) {
  // Out of sight until the connected layout shows them, the groups change
  // (the log group too) without asking the window system each time.
  window_.ShowPane(groupsPane_, false);
  window_.ShowBlockInControls(std::move(message.block));
  window_.Post(BusyEnd{});
  state_.isConnected = true;
  ApplyConnectionLayout();
  if (state_.block.capabilities & model::CAP_NTP) {
    WindowThreadWait wait(window_);
    link::ReadDeviceClock(*window_.Link(), state_.deviceClock, window_.Environment().tickCount);
  }
  // The connect ends here; a failure of the read, posted, is shown after it.
  window_.ConnectFinished(true);
}

void ConnectionPanel::OnLinkConnectFailed(LinkConnectFailed& message) {
  window_.ShowBlockInControls(std::move(message.block));
  window_.Post(BusyEnd{});
  window_.ShowMessage(link::FailureText(message.result));
  state_.isConnected = false;
  ApplyConnectionLayout();
  window_.ConnectFinished(false);
}

void ConnectionPanel::OnLinkBasicMode(LinkBasicMode& message) {
  window_.ShowBlockInControls(std::move(message.block));
  window_.Post(BusyEnd{});
  window_.ShowMessage(link::FailureText(message.result));
  state_.isConnected = false;
  ApplyConnectionLayout();
  window_.ConnectFinished(false);
}

void ConnectionPanel::OnBusyBegin(BusyBegin&) {
  window_.ShowControl(id::kStatusLine, false);
  window_.Backend().SetBusyRange(id::kBusyBar, 0, 0);
  window_.ShowControl(id::kBusyBar, true);
}

void ConnectionPanel::OnBusyEnd(BusyEnd&) {
  // Not counted: the first end restores the status line even while another
  // operation still runs.
  window_.ShowControl(id::kStatusLine, true);
  window_.Backend().SetBusyRange(id::kBusyBar, 0, 1);  // a bar with a range stands still
  window_.ShowControl(id::kBusyBar, false);
}

void ConnectionPanel::OnExchangeFailed(ExchangeFailed& message) {
  window_.Post(BusyEnd{});
  window_.ShowMessage(link::FailureText(message));
}

std::array<LayoutGroup, 5> ConnectionPanel::LayoutGroups() {
  return {
      window_.Clock().ClockLayout(),   window_.Settings().BuzzerLayout(),
      window_.Settings().PingLayout(), window_.Log().LogLayout(),
      window_.Settings().NtpLayout(),
  };
}

void ConnectionPanel::CreateLayoutPanes() {
  groupsPane_ = window_.CreatePane({});
  for (const LayoutGroup& group : LayoutGroups()) {
    CreateLayoutPane(window_, group, groupsPane_);
  }
}

void ConnectionPanel::ApplyConnectionLayout() {
  // The connected layout shows the groups capability by capability.
  const std::array<LayoutGroup, 5> groups = LayoutGroups();
  const bool connected = state_.isConnected;
  window_.EnableControl(id::kConnect, true);
  window_.SetControlText(id::kConnect, connected ? "切断" : "接続");
  if (!connected) {
    for (const LayoutGroup& group : groups) {
      HideLayoutGroup(window_, group);
    }
    window_.SetControlText(id::kConnectionStatus, "");
  } else {
    // The groups change out of sight and then show with one call.
    window_.ShowPane(groupsPane_, false);
    const model::ModelEntry& modelRow = model::ModelRow(state_.block.modelIndex);
    window_.SetControlText(id::kConnectionStatus,
                           FormatText("接続中 : %s シリーズ", modelRow.seriesName));
    for (unsigned capability : {model::CAP_BUZZER, model::CAP_PING, model::CAP_NTP}) {
      if (!(state_.block.capabilities & capability)) {
        continue;
      }
      for (const LayoutGroup& group : groups) {
        if (group.capability == capability) {
          ShowLayoutGroup(window_, group);
        }
      }
    }
    window_.ShowPane(groupsPane_, true);
  }
  for (const StateEnabling& entry : kAlwaysPresent) {
    window_.EnableControl(entry.control, entry.enabledWhenConnected == connected);
  }
  state_.logText.clear();
}

}  // namespace vantrel::ui
