#include "ui/window/clock_panel.h"

#include <cstddef>
#include <ctime>
#include <string>

#include "link/clock_set.h"
#include "link/device_clock.h"
#include "model/units.h"
#include "platform/local_time.h"
#include "ui/window/control_ids.h"
#include "ui/window/second_alignment.h"
#include "ui/window/vantrel_dlg.h"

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

// "%Y/%m/%d %H:%M:%S" of the PC's local time; empty when the conversion or
// the formatting fails.
std::string PcClockText(std::int64_t now) {
  std::tm local{};
  if (!platform::ToLocalTime(now, &local)) {
    return {};
  }
  char text[128];
  std::size_t length = std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &local);
  return std::string(text, length);
}

}  // namespace

ClockPanel::ClockPanel(CVantrelDlg& window, WindowState& state) : window_(window), state_(state) {}

const std::vector<ClockPanel::CommandRoute>& ClockPanel::CommandRoutes() {
  static const std::vector<CommandRoute> routes = {
      {id::kOffset, Notification::kKillFocus, &ClockPanel::OnOffsetKillFocus},
      {id::kSyncClock, Notification::kClicked, &ClockPanel::OnSyncClicked},
  };
  return routes;
}

const std::vector<ClockPanel::MessageRoute>& ClockPanel::MessageRoutes() {
  static const std::vector<MessageRoute> routes = {
      Route(&ClockPanel::OnClockReadDone),
  };
  return routes;
}

const std::vector<ClockPanel::TimerRoute>& ClockPanel::TimerRoutes() {
  static const std::vector<TimerRoute> routes = {
      {kSecondAlignmentTimer, &ClockPanel::OnSecondChanged},
      {kClockTimer, &ClockPanel::OnClockTick},
  };
  return routes;
}

LayoutGroup ClockPanel::ClockLayout() {
  return {model::CAP_NTP, kClockEntries, {}};
}

void ClockPanel::StartClockTimer() {
  window_.SetTimer(kSecondAlignmentTimer, MsToNextSecond(window_.Environment().nowMs()));
}

// The second has just changed: the clock timer starts now, so that its ticks
// fall just after each change, and the displays show the new second at once.
void ClockPanel::OnSecondChanged() {
  window_.KillTimer(kSecondAlignmentTimer);
  window_.SetTimer(kClockTimer, kClockTimerPeriodMs);
  OnClockTick();
}

// Both displays, hidden or not. The device clock runs on from its one
// reading by the PC's tick counter, rounded to the nearest second.
void ClockPanel::OnClockTick() {
  const DialogEnvironment& environment = window_.Environment();
  window_.SetControlText(id::kPcClock, PcClockText(WholeSeconds(environment.nowMs())));
  const link::DeviceClock& clock = state_.deviceClock;
  if (clock.timeBase == 0) {
    window_.SetControlText(id::kDeviceClock, "");
    return;
  }
  std::uint32_t elapsed = (environment.tickCount() - clock.tickAtRead + 500u) / 1000u;
  window_.SetControlText(id::kDeviceClock,
                         link::FormatDeviceTime(clock.timeBase, elapsed, state_.offsetHours));
}

// The offset takes effect at the next tick and the next log save; nothing is
// sent to the device.
void ClockPanel::OnOffsetKillFocus(int) {
  state_.offsetHours = model::ReadInteger(window_.ControlText(id::kOffset));
  window_.SetControlText(id::kOffset, FormatText("%+d", state_.offsetHours));
}

void ClockPanel::OnSyncClicked(int) {
  SyncDeviceClock();
}

void ClockPanel::SyncDeviceClock() {
  const DialogEnvironment& environment = window_.Environment();
  std::string payload =
      link::MakeClockSetPayload(WholeSeconds(environment.nowMs()), state_.offsetHours);
  WindowThreadWait wait(window_);
  // A failed send leaves only its trace line: the operator is not told.
  if (link::SendClockSetDatagram(*window_.Link(), payload)) {
    link::ReadDeviceClock(*window_.Link(), state_.deviceClock, environment.tickCount);
  }
}

void ClockPanel::OnClockReadDone(ClockReadDone&) {
  // The reading is in place already; nothing to do.
}

}  // namespace vantrel::ui
