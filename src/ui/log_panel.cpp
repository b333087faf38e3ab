#include "ui/log_panel.h"

#include <QProgressBar>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "model/units.h"
#include "platform/durable_file.h"
#include "ui/control_ids.h"
#include "ui/save_failure_text.h"
#include "ui/save_file_dialog.h"
#include "ui/vantrel_dlg.h"
#include "ui/window_thread_wait.h"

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

std::string SystemReason(int error) {
  return SaveFailureReason(error);
}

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
  window_.MessageBox(kLogFetchRunningText);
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
    window_.MessageBox("取得するログがありません。");
    return;
  }
  state_.logText.clear();
  window_.PostMessage(BusyBegin{});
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
  if (window_.MessageBox("全てのログを削除しますか？", MessageButtons::kYesNo) !=
      MessageAnswer::kYes) {
    return;
  }
  bool deleted;
  {
    WindowThreadWait wait(&window_);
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
  auto* bar = window_.ControlAs<QProgressBar>(id::kBusyBar);
  if (bar->isHidden() || fetchCount_ <= 0) {
    return;  // a negative count has no "of": the marquee stays
  }
  if (bar->maximum() != fetchCount_) {
    bar->setRange(0, fetchCount_);
    bar->setFormat(QStringLiteral("%v / %m 件"));
    bar->setTextVisible(true);
  }
  bar->setValue(static_cast<int>(std::min<std::int64_t>(fetch_->RecordsReceived(), fetchCount_)));
}

void LogPanel::EndFetch() {
  fetch_.reset();
  window_.KillTimer(kLogProgressTimer);
  // Other busy work still shown keeps its marquee; a hidden bar gets it
  // again when it is next shown.
  auto* bar = window_.ControlAs<QProgressBar>(id::kBusyBar);
  bar->setTextVisible(false);
  if (!bar->isHidden()) {
    bar->setRange(0, 0);
  }
}

void LogPanel::OnLogReceived(LogReceived& message) {
  window_.PostMessage(BusyEnd{});
  EndFetch();
  state_.logText = std::move(message.text);  // cut at its END line by the fetch
  if (state_.logText.empty()) {
    window_.MessageBox("保存するログデータがありません。");
    return;
  }
  SaveFileRequest request;
  request.filters = ParseFilterText(kLogFilterText);
  request.proposedName = "log.txt";
  request.defaultExtension = "txt";
  request.confirmOverwrite = true;
  std::optional<std::string> path = window_.Environment().saveFiles->AskSavePath(&window_, request);
  if (!path) {
    return;  // the text is not offered again
  }
  std::string reason;
  if (!WriteLogFile(*path, &reason)) {
    // The operator must not take the device's log for saved and delete it.
    window_.MessageBox(
        FormatText("ログの保存に失敗しました。\r\n%s\r\n%s", path->c_str(), reason.c_str()));
    return;
  }
  window_.MessageBox("保存しました。");
}

bool LogPanel::WriteLogFile(const std::string& path, std::string* reason) {
  // A save that fails leaves an existing file as it was, and no part of a
  // file behind; the reason is the system's error.
  const platform::FileWriteResult written = platform::WriteFileDurably(path, [&](std::FILE* out) {
    return link::WriteLogLines(state_.logText, state_.offsetHours, out);
  });
  if (!written.ok()) {
    *reason = SystemReason(written.error);
    return false;
  }
  return true;
}

}  // namespace vantrel::ui
