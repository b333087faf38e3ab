#include "ui/window/log_panel.h"

#include <algorithm>

#include "model/units.h"
#include "ui/dialog/save_file_dialog.h"
#include "ui/window/control_ids.h"
#include "ui/window/log_file_write.h"
#include "ui/window/vantrel_dlg.h"

namespace vantrel::ui {

namespace {

using enum WhenConnected;

constexpr LayoutEntry kLogEntries[] = {
    {id::kLogFetch, kLeave},
    {id::kLogDelete, kLeave},
    {id::kLogGroup, kLeave},
    {id::kLogCountText, kLeave},
};

constexpr char kLogFilterText[] = "テキストファイル (*.txt)|*.txt|すべてのファイル (*.*)|*.*||";

}  // namespace

LogPanel::LogPanel(CVantrelDlg& window, WindowState& state) : window_(window), state_(state) {}

const std::vector<LogPanel::CommandRoute>& LogPanel::CommandRoutes() {
  static const std::vector<CommandRoute> routes = {
      {id::kLogFetch, Notification::kClicked, &LogPanel::OnFetchClicked},
      {id::kLogDelete, Notification::kClicked, &LogPanel::OnDeleteClicked},
  };
  return routes;
}

const std::vector<LogPanel::MessageRoute>& LogPanel::MessageRoutes() {
  static const std::vector<MessageRoute> routes = {
      Route(&LogPanel::OnLogReceived),
  };
  return routes;
}

const std::vector<LogPanel::TimerRoute>& LogPanel::TimerRoutes() {
  static const std::vector<TimerRoute> routes = {
      {kLogProgressTimer, &LogPanel::OnProgressTick},
  };
  return routes;
}

LayoutGroup LogPanel::LogLayout() {
  return {0, kLogEntries, {}};
}

void LogPanel::ShowLogCount(int value) {
  RevealLayoutGroup(window_, LogLayout());
  window_.EnableControl(id::kLogFetch, value != 0);
  window_.EnableControl(id::kLogDelete, value != 0);
  window_.SetControlText(id::kLogCountText, FormatText("ログ数 : %d", value));
  window_.SetControlText(id::kLogOffset, "0");
  window_.SetControlText(id::kLogFetchCount, FormatText("%d", value));
}

bool LogPanel::FetchRunning() {
  // A fetch that failed has no result of its own here: its failure display
  // is the connection panel's. It is over once its worker has ended.
  if (fetch_ && fetch_->Ended() && !fetch_->TextPosted()) {
    EndFetch();
  }
  return fetch_ != nullptr;
}

bool LogPanel::RefuseWhileFetching() {
  if (!FetchRunning()) {
    return false;
  }
  window_.ShowMessage(kLogFetchRunningText);
  return true;
}

void LogPanel::OnFetchClicked(int) {
  // One fetch at a time: a second one would only fetch the same records again.
  if (RefuseWhileFetching()) {
    return;
  }
  const std::int32_t logOffset = model::ReadInteger(window_.ControlText(id::kLogOffset));
  const std::int32_t logCount = model::ReadInteger(window_.ControlText(id::kLogFetchCount));
  if (logCount == 0) {
    window_.ShowMessage("取得するログがありません。");
    return;
  }
  state_.logText.clear();
  window_.Post(BusyBegin{});
  auto progress = std::make_shared<link::LogFetchProgress>();
  fetch_ = progress;
  fetchCount_ = logCount;
  std::shared_ptr<WindowLink> link = window_.Link();
  window_.Workers().Start([link, progress, logOffset, logCount] {
    link::FetchLogWorker(*link, logOffset, logCount, progress.get());
  });
  window_.SetTimer(kLogProgressTimer, kLogProgressPeriodMs);
}

void LogPanel::OnDeleteClicked(int) {
  // A delete during a fetch could remove records the fetch has not received.
  if (RefuseWhileFetching()) {
    return;
  }
  if (window_.ShowMessage("全てのログを削除しますか？", MessageButtons::kYesNo) !=
      MessageAnswer::kYes) {
    return;
  }
  bool deleted;
  {
    WindowThreadWait wait(window_);
    deleted = link::DeleteDeviceLog(*window_.Link());
  }
  if (!deleted) {
    // The failure display follows; the records are still on the device, so
    // the count stays.
    return;
  }
  window_.SetControlText(id::kLogCountText, FormatText("ログ数 : %d", 0));
  window_.SetControlText(id::kLogOffset, "0");
  window_.SetControlText(id::kLogFetchCount, "0");
}

void LogPanel::OnProgressTick() {
  if (!FetchRunning()) {
    return;
  }
  DialogBackend& bar = window_.Backend();
  if (!window_.IsControlShown(id::kBusyBar) || fetchCount_ <= 0) {
    return;  // a negative count has no "of": the marquee stays
  }
  if (bar.BusyMaximum(id::kBusyBar) != fetchCount_) {
    bar.SetBusyRange(id::kBusyBar, 0, fetchCount_);
    bar.ShowBusyCount(id::kBusyBar, true);  // "n / m 件"
  }
  bar.SetBusyValue(id::kBusyBar, static_cast<int>(std::min<std::int64_t>(fetch_->RecordsReceived(),
                                                                         fetchCount_)));
}

void LogPanel::EndFetch() {
  fetch_.reset();
  window_.KillTimer(kLogProgressTimer);
  // Other busy work still shown keeps its marquee; a hidden bar gets it
  // again when it is next shown.
  window_.Backend().ShowBusyCount(id::kBusyBar, false);
  if (window_.IsControlShown(id::kBusyBar)) {
    window_.Backend().SetBusyRange(id::kBusyBar, 0, 0);
  }
}

void LogPanel::OnLogReceived(LogReceived& message) {
  window_.Post(BusyEnd{});
  EndFetch();
  state_.logText = std::move(message.text);  // cut at its END line by the fetch
  if (state_.logText.empty()) {
    window_.ShowMessage("保存するログデータがありません。");
    return;
  }
  SaveFileRequest request;
  request.filters = ParseFilterText(kLogFilterText);
  request.proposedName = "log.txt";
  request.defaultExtension = "txt";
  request.confirmOverwrite = true;
  std::optional<std::string> path = window_.Environment().saveFiles->AskSavePath(window_, request);
  if (!path) {
    return;  // the text is not offered again
  }
  std::string reason;
  if (!WriteLogFile(*path, state_.logText, state_.offsetHours, &reason)) {
    // The operator must not take the device's log for saved and delete it.
    window_.ShowMessage(
        FormatText("ログの保存に失敗しました。\r\n%s\r\n%s", path->c_str(), reason.c_str()));
    return;
  }
  window_.ShowMessage("保存しました。");
}

}  // namespace vantrel::ui
