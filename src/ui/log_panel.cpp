#include "ui/log_panel.h"

#include "ui/control_ids.h"
#include "ui/vantrel_dlg.h"

namespace vantrel::ui {

namespace {

using enum WhenConnected;

constexpr LayoutEntry kLogEntries[] = {
    {id::kLogFetch, kLeave},
    {id::kLogDelete, kLeave},
    {id::kLogGroup, kLeave},
    {id::kLogCountText, kLeave},
};

}  // namespace

LogPanel::LogPanel(CVantrelDlg& window, WindowState& state) : window_(window), state_(state) {}

const std::vector<LogPanel::CommandRoute>& LogPanel::CommandRoutes() {
  static const std::vector<CommandRoute> routes;
  return routes;
}

const std::vector<LogPanel::MessageRoute>& LogPanel::MessageRoutes() {
  static const std::vector<MessageRoute> routes;
  return routes;
}

const std::vector<LogPanel::TimerRoute>& LogPanel::TimerRoutes() {
  static const std::vector<TimerRoute> routes;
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

}  // namespace vantrel::ui
