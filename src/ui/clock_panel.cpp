#include "ui/clock_panel.h"

#include "ui/control_ids.h"
#include "ui/vantrel_dlg.h"

namespace vantrel::ui {

namespace {

using enum WhenConnected;

// The clock group: the displays, the offset edit and the sync button, then
// the frame and its labels.
constexpr LayoutEntry kClockEntries[] = {
    {id::kPcClock, kShow},          {id::kDeviceClock, kShow},      {id::kOffset, kShow},
    {id::kSyncClock, kShowEnabled}, {id::kClockGroup, kShow},       {id::kOffsetLabel, kShow},
    {id::kPcClockLabel, kShow},     {id::kDeviceClockLabel, kShow},
};

}  // namespace

ClockPanel::ClockPanel(CVantrelDlg& window, WindowState& state) : window_(window), state_(state) {}

const std::vector<ClockPanel::CommandRoute>& ClockPanel::CommandRoutes() {
  static const std::vector<CommandRoute> routes;
  return routes;
}

const std::vector<ClockPanel::MessageRoute>& ClockPanel::MessageRoutes() {
  static const std::vector<MessageRoute> routes = {
      Route(&ClockPanel::OnClockReadDone),
  };
  return routes;
}

const std::vector<ClockPanel::TimerRoute>& ClockPanel::TimerRoutes() {
  static const std::vector<TimerRoute> routes;
  return routes;
}

LayoutGroup ClockPanel::ClockLayout() {
  return {model::CAP_NTP, kClockEntries, {}};
}

void ClockPanel::OnClockReadDone(ClockReadDone&) {
  // The reading is in place already; nothing to do.
}

}  // namespace vantrel::ui
