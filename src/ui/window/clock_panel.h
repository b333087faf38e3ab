// The clock panel: the PC clock, the running device clock, the time-zone
// offset and the device clock's setting.
#pragma once

#include <vector>

#include "ui/window/connection_layout.h"
#include "ui/window/panel.h"
#include "ui/window/window_messages.h"
#include "ui/window/window_state.h"

namespace vantrel::ui {

class CVantrelDlg;

// The window's clock timer: every second, started at the first change of
// the PC clock's second after the window's start.
inline constexpr int kClockTimer = 1;
inline constexpr int kClockTimerPeriodMs = 1000;
// Runs once, from the window's start to that change of second.
inline constexpr int kSecondAlignmentTimer = 100;

class ClockPanel : public RoutedPanel<ClockPanel> {
 public:
  ClockPanel(CVantrelDlg& window, WindowState& state);

  static const std::vector<CommandRoute>& CommandRoutes();
  static const std::vector<MessageRoute>& MessageRoutes();
  static const std::vector<TimerRoute>& TimerRoutes();

  // The connection layout's group of this panel.
  LayoutGroup ClockLayout();

  // Starts the clock timer at the next change of the PC clock's second,
  // without waiting for it: the window shows meanwhile.
  void StartClockTimer();

  // Sets the device clock from the PC clock with the datagram, then reads it
  // back; the read blocks the window's thread for its exchange.
  void SyncDeviceClock();

 private:
  // Handlers.
  void OnSecondChanged();
  void OnClockTick();
  void OnOffsetKillFocus(int id);
  void OnSyncClicked(int id);
  void OnClockReadDone(ClockReadDone& message);

  CVantrelDlg& window_;
  WindowState& state_;
};

}  // namespace vantrel::ui
