// The clock panel: the PC clock, the running device clock, the time-zone
// offset and the device clock's setting.
#pragma once

#include <vector>

#include "ui/connection_layout.h"
#include "ui/panel.h"
#include "ui/window_messages.h"
#include "ui/window_state.h"

namespace vantrel::ui {

class CVantrelDlg;

// The window's clock timer: every second, started at the window's start.
inline constexpr int kClockTimer = 1;
inline constexpr int kClockTimerPeriodMs = 1000;

class ClockPanel : public RoutedPanel<ClockPanel> {
 public:
  ClockPanel(CVantrelDlg& window, WindowState& state);

  static const std::vector<CommandRoute>& CommandRoutes();
  static const std::vector<MessageRoute>& MessageRoutes();
  static const std::vector<TimerRoute>& TimerRoutes();

  // The connection layout's group of this panel.
  LayoutGroup ClockLayout();

  // Sets the device clock from the PC clock with the datagram, then reads it
  // back; the read blocks the window's thread for its exchange.
  void SyncDeviceClock();

 private:
  // Handlers.
  void OnClockTick();
  void OnOffsetKillFocus(int id);
  void OnSyncClicked(int id);
  void OnClockReadDone(ClockReadDone& message);

  CVantrelDlg& window_;
  WindowState& state_;
};

}  // namespace vantrel::ui
