// The log panel: the count of the device's log records, the fetch and save,
// and the delete.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "link/log_transfer.h"
#include "ui/window/connection_layout.h"
#include "ui/window/panel.h"
#include "ui/window/window_messages.h"
#include "ui/window/window_state.h"

namespace vantrel::ui {

class CVantrelDlg;

// While a fetch runs, the busy bar shows how far it has come, updated by
// this timer a few times a second.
inline constexpr int kLogProgressTimer = 2;
inline constexpr int kLogProgressPeriodMs = 250;

// Shown when a fetch or a delete is asked for while a fetch still runs.
inline constexpr char kLogFetchRunningText[] = "ログを取得中です。取得が終わるまでお待ちください。";

class LogPanel : public RoutedPanel<LogPanel> {
 public:
  LogPanel(CVantrelDlg& window, WindowState& state);

  static const std::vector<CommandRoute>& CommandRoutes();
  static const std::vector<MessageRoute>& MessageRoutes();
  static const std::vector<TimerRoute>& TimerRoutes();

  // The connection layout's group of this panel: hidden while disconnected,
  // shown by ShowLogCount only.
  LayoutGroup LogLayout();

  // Shows the panel with the count that the device reported (LOGMAX).
  void ShowLogCount(int value);

 private:
  // From a fetch's start until its result has been handled.
  bool FetchRunning();

  // Handlers.
  void OnFetchClicked(int id);
  void OnDeleteClicked(int id);
  void OnLogReceived(LogReceived& message);
  void OnProgressTick();

  // Says so and returns true while a fetch runs.
  bool RefuseWhileFetching();
  // Forgets the fetch, stops its timer and gives the busy bar back its marquee.
  void EndFetch();

  CVantrelDlg& window_;
  WindowState& state_;
  std::shared_ptr<link::LogFetchProgress> fetch_;  // the running fetch
  std::int32_t fetchCount_ = 0;                    // the records it asked for
};

}  // namespace vantrel::ui
