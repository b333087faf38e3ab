// The log panel: the count of the device's log records, the fetch and save,
// and the delete.
#pragma once

#include <vector>

#include "ui/connection_layout.h"
#include "ui/panel.h"
#include "ui/window_state.h"

namespace vantrel::ui {

class CVantrelDlg;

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
  CVantrelDlg& window_;
  WindowState& state_;
};

}  // namespace vantrel::ui
