/*
 * Moves the settings between the parameter block and the window's controls, and sends them to the
 * device. The static route tables lead clicks, list selections and lost focus to handlers that
 * enable controls, correct durations or start an exchange. The connection layout calls the rule
 * functions held in the layout groups, and these share UpdateLinkRow with the click handler and
 * ShowLinkRow. A write composes its message from the live controls, traces it and passes a copy to
 * a worker, whose result returns as a posted SettingsWritten; the buzzer test runs directly on the
 * window's thread.
 */
#include "ui/window/settings_panel.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "link/buzzer_test.h"
#include "link/settings_write.h"
#include "model/model_table.h"
#include "model/settings_compose.h"
#include "model/units.h"
#include "ui/window/control_ids.h"
#include "ui/window/vantrel_dlg.h"

namespace vantrel::ui {

namespace {

using enum WhenConnected;

// The buzzer group: the eight rows (reset while disconnected; shown by the
// row rule while connected, as many as the model has), then the frames and
// the test button.
constexpr auto kBuzzerEntries = [] {
  // Four entries for each row and three fixed ones, so eight rows give 35. An entry added below
  // needs this size raised too: a write past the end is not a constant expression and does not
  // compile.
  std::array<LayoutEntry, id::kLinkRows.size() * 4 + 3> entries{};
  std::size_t next = 0;
  for (const id::LinkRowIds& row : id::kLinkRows) {
    entries[next++] = {row.check, kLeave, ResetCheck::kUnchecked};
    entries[next++] = {row.continuous, kLeave, ResetCheck::kChecked};
    entries[next++] = {row.timed, kLeave, ResetCheck::kUnchecked};
    entries[next++] = {row.seconds, kLeave};
  }
  entries[next++] = {id::kLinkGroup, kShow};
  entries[next++] = {id::kBuzzerGroup, kShow};
  entries[next++] = {id::kBuzzerTest, kShowEnabled};
  return entries;
}();

// The PING group; the two lists are enabled by the list rule.
constexpr LayoutEntry kPingEntries[] = {
    {id::kPingHost1, kShowEnabled},
    {id::kPingHost1 + 1, kShowEnabled},
    {id::kPingHost1 + 2, kShowEnabled},
    {id::kPingHost1 + 3, kShowEnabled},
    {id::kPingTimeout, kShowEnabled},
    {id::kPingInterval, kShowEnabled},
    {id::kPingErrorCount, kShowEnabled},
    {id::kPingAction, kShow},
    {id::kPingTarget, kShow},
    {id::kPingGroup, kShow},
    {id::kPingLabelFirst, kShow},
    {id::kPingLabelFirst + 1, kShow},
    {id::kPingLabelFirst + 2, kShow},
    {id::kPingLabelFirst + 3, kShow},
    {id::kPingLabelFirst + 4, kShow},
    {id::kPingLabelFirst + 5, kShow},
    {id::kPingLabelFirst + 6, kShow},
    {id::kPingLabelFirst + 7, kShow},
    {id::kPingLabelLast, kShow},
};

constexpr LayoutEntry kNtpEntries[] = {
    {id::kNtpServer1, kShowEnabled},
    {id::kNtpServer1 + 1, kShowEnabled},
    {id::kNtpServer1 + 2, kShowEnabled},
    {id::kNtpGroup, kShow},
    {id::kNtpLabel1, kShow},
    {id::kNtpLabel1 + 1, kShow},
    {id::kNtpLabel1 + 2, kShow},
};

constexpr const char* kBuzzerTestQuestion = "ブザーを1秒鳴らします。";

// Folds each negative list index into model::kNoSelection, so the block holds a single value for
// it; 0 and above pass unchanged.
int SelectionOrNone(int selection) {
  return selection < 0 ? model::kNoSelection : selection;
}

}  // namespace

SettingsPanel::SettingsPanel(CVantrelDlg& window, WindowState& state)
    : window_(window), state_(state) {}

const std::vector<SettingsPanel::CommandRoute>& SettingsPanel::CommandRoutes() {
  // Built on the first call and then shared. The routes hold member pointers and no panel, so the
  // table fits whichever instance walks it. The handler receives the control ID, which lets one
  // function serve all the rows.
  static const std::vector<CommandRoute> routes = [] {
    std::vector<CommandRoute> table;
    for (const id::LinkRowIds& row : id::kLinkRows) {
      for (int control : {row.check, row.continuous, row.timed}) {
        table.push_back({control, Notification::kClicked, &SettingsPanel::OnLinkRowClicked});
      }
      table.push_back(
          {row.seconds, Notification::kKillFocus, &SettingsPanel::OnLinkSecondsKillFocus});
    }
    table.push_back(
        {id::kPingTimeout, Notification::kKillFocus, &SettingsPanel::OnPingDurationKillFocus});
    table.push_back(
        {id::kPingInterval, Notification::kKillFocus, &SettingsPanel::OnPingDurationKillFocus});
    table.push_back(
        {id::kPingAction, Notification::kSelectionChanged, &SettingsPanel::OnPingActionChanged});
    table.push_back({id::kBuzzerTest, Notification::kClicked, &SettingsPanel::OnBuzzerTestClicked});
    table.push_back({id::kWriteSettings, Notification::kClicked, &SettingsPanel::OnWriteClicked});
    return table;
  }();
  return routes;
}

const std::vector<SettingsPanel::MessageRoute>& SettingsPanel::MessageRoutes() {
  static const std::vector<MessageRoute> routes = {
      Route(&SettingsPanel::OnSettingsWritten),
  };
  return routes;
}

const std::vector<SettingsPanel::TimerRoute>& SettingsPanel::TimerRoutes() {
  // Empty, but RoutedPanel needs the function: HandleTimer finds no route, returns false, and the
  // window offers the tick to the next panel.
  static const std::vector<TimerRoute> routes;
  return routes;
}

// The rule captures this, so the group must not be used after the panel is gone.
LayoutGroup SettingsPanel::BuzzerLayout() {
  return {model::CAP_BUZZER, kBuzzerEntries, [this](bool connected) { LinkRowRules(connected); }};
}

LayoutGroup SettingsPanel::PingLayout() {
  return {model::CAP_PING, kPingEntries, [this](bool connected) { PingListRules(connected); }};
}

// The empty callable means no further rule: the entries alone describe these controls.
LayoutGroup SettingsPanel::NtpLayout() {
  return {model::CAP_NTP, kNtpEntries, {}};
}

void SettingsPanel::LinkRowRules(bool connected) {
  if (!connected) {
    // After the reset: disables every row's radios and seconds edit.
    for (int row = 0; row < model::kLinkRowSlots; ++row) {
      UpdateLinkRow(row);
    }
    return;
  }
  // The model's rows, with its labels. Their radios and seconds edits keep
  // what the device's pairs gave them.
  const model::ModelEntry& modelRow = model::ModelRow(state_.block.modelIndex);
  // The bound keeps the index inside the row table should a model report more rows than there are
  // slots. Rows beyond the model's count are not touched here.
  int rows = std::min(model::LinkRowCount(modelRow), model::kLinkRowSlots);
  for (int row = 0; row < rows; ++row) {
    const id::LinkRowIds& ids = id::kLinkRows[row];
    for (int control : {ids.check, ids.continuous, ids.timed, ids.seconds}) {
      window_.ShowControl(control, true);
    }
    window_.EnableControl(ids.check, true);
    window_.SetControlText(ids.check, model::RowLabel(modelRow, row));
  }
}

void SettingsPanel::PingListRules(bool connected) {
  if (!connected) {
    return;
  }
  // A model without outputs has nothing for the action to switch, so both lists are disabled and
  // the action is put back to its first entry. The last line of the function then finds selection
  // 0 and leaves the target disabled; with outputs, that line decides by the current action. It
  // repeats the rule of OnPingActionChanged, which does not run for selections made here.
  bool hasOutputs = model::ModelRow(state_.block.modelIndex).doCount != 0;
  window_.EnableControl(id::kPingAction, hasOutputs);
  window_.EnableControl(id::kPingTarget, hasOutputs);
  if (!hasOutputs) {
    window_.SelectListEntry(id::kPingAction, 0);  // "なし"
  }
  // No selection counts as not the first entry.
  window_.EnableControl(id::kPingTarget, window_.ListSelection(id::kPingAction) != 0);
}

void SettingsPanel::UpdateLinkRow(int row) {
  const id::LinkRowIds& ids = id::kLinkRows[row];
  // The seconds edit needs both the row's check box and the timed radio. Linked and continuous
  // gives usable radios and a disabled edit; unlinked with timed still checked disables all three.
  // The state is read from the controls, so they must be set before this is called.
  bool linked = window_.IsChecked(ids.check);
  window_.EnableControl(ids.continuous, linked);
  window_.EnableControl(ids.timed, linked);
  window_.EnableControl(ids.seconds, linked && window_.IsChecked(ids.timed));
}

// Finds the row that owns the clicked control, as the route passes just the ID. An ID found in no
// row changes nothing.
void SettingsPanel::OnLinkRowClicked(int control) {
  for (int row = 0; row < static_cast<int>(id::kLinkRows.size()); ++row) {
    const id::LinkRowIds& ids = id::kLinkRows[row];
    if (control == ids.check || control == ids.continuous || control == ids.timed) {
      UpdateLinkRow(row);
      return;
    }
  }
}

void SettingsPanel::OnLinkSecondsKillFocus(int edit) {
  ClampSecondsField(edit, model::kBuzzerMinMs, model::kBuzzerMaxMs);
}

void SettingsPanel::OnPingDurationKillFocus(int edit) {
  ClampSecondsField(edit, model::kPingDurationMinMs, model::kPingDurationMaxMs);
}

// Both limits are inclusive. With limits of 1000 and 5000, a text read as 7000 ms is rewritten as
// the text for 5000, and one read as 200 as the text for 1000.
void SettingsPanel::ClampSecondsField(int edit, std::int64_t minimum, std::int64_t maximum) {
  std::int64_t ms = model::SecondsTextToMs(window_.ControlText(edit));
  if (ms > maximum) {
    ms = maximum;
  } else if (ms < minimum) {
    ms = minimum;
  }
  // Rewritten even when unchanged: the edit always shows the value as the
  // device will get it.
  window_.SetControlText(edit, model::MsToSecondsText(ms));
}

void SettingsPanel::OnPingActionChanged(int) {
  // Only the operator's choice: the program's selections leave 1049 alone.
  window_.EnableControl(id::kPingTarget, window_.ListSelection(id::kPingAction) != 0);
}

void SettingsPanel::OnWriteClicked(int) {
  WriteSettings();
}

void SettingsPanel::WriteSettings() {
  // Cleared first, so that a refused write does not leave the previous message behind.
  settingsRequest_.clear();
  model::SettingsWriteResult composed =
      model::ComposeSettingsWrite(window_.ReadBlockFromControls());
  if (!composed.ok) {
    // Nothing is sent and the trace keeps what it shows.
    window_.ShowMessage(composed.errorText);
    return;
  }
  settingsRequest_ = std::move(composed.message);
  // The lambda below holds this shared pointer, which keeps the link alive for a worker that is
  // still running when the window has stopped waiting for it.
  std::shared_ptr<WindowLink> link = window_.Link();
  link::TraceSettingsMessage(*link, settingsRequest_);
  // Posted before the worker starts, so that it goes out ahead of anything the worker posts.
  window_.Post(BusyBegin{});
  // The worker's own copy: a later write may compose a new message at once.
  window_.Workers().Start(
      [link, message = settingsRequest_] { link::SettingsWriteWorker(*link, message); });
}

// Ends the busy state begun in WriteSettings. BusyEnd is posted before the box opens, not after
// the operator has answered it.
void SettingsPanel::OnSettingsWritten(SettingsWritten&) {
  window_.Post(BusyEnd{});
  window_.ShowMessage(link::kSettingsWrittenText);
}

void SettingsPanel::OnBuzzerTestClicked(int) {
  TestBuzzer();
}

void SettingsPanel::TestBuzzer() {
  // An answer other than OK leaves before anything is sent.
  if (window_.ShowMessage(kBuzzerTestQuestion, MessageButtons::kOkCancel) != MessageAnswer::kOk) {
    return;
  }
  // Blocks the window until the exchange ends, for one receive time-out at
  // most once the request is written; a failure arrives as
  // WM_EXCHANGE_FAILED. No reply is wanted and success says nothing.
  WindowThreadWait wait(window_);
  // The temporary shared pointer returned by Link() lives to the end of this statement and so
  // holds the link through the whole exchange. The wait object must stay in scope just as long.
  link::SendBuzzerTest(*window_.Link());
}

// Overwrites just the settings fields; the rest of the block stays as the caller passed it. Texts
// are copied as typed, since ComposeSettingsWrite does the checking. The continuous radio is not
// read, because the block keeps only timed and ShowLinkRow derives the other from it.
void SettingsPanel::ReadSettings(model::ParamBlock& block) const {
  for (int row = 0; row < model::kLinkRowSlots; ++row) {
    const id::LinkRowIds& ids = id::kLinkRows[row];
    block.linkRows[row].linked = window_.IsChecked(ids.check);
    block.linkRows[row].timed = window_.IsChecked(ids.timed);
    block.linkRows[row].secondsText = window_.ControlText(ids.seconds);
  }
  for (int j = 0; j < 4; ++j) {
    block.pingHost[j] = window_.ControlText(id::kPingHost1 + j);
  }
  block.pingTimeoutText = window_.ControlText(id::kPingTimeout);
  block.pingIntervalText = window_.ControlText(id::kPingInterval);
  block.pingErrorCountText = window_.ControlText(id::kPingErrorCount);
  block.pingAction = SelectionOrNone(window_.ListSelection(id::kPingAction));
  // The caller passes a copy of the record, which may already hold these entries. Without the
  // clear, a list of five would become ten in the block.
  block.targetDoEntries.clear();
  for (int i = 0; i < window_.ListCount(id::kPingTarget); ++i) {
    block.targetDoEntries.push_back(window_.ListEntryText(id::kPingTarget, i));
  }
  block.pingTarget = SelectionOrNone(window_.ListSelection(id::kPingTarget));
  for (int k = 0; k < 3; ++k) {
    block.ntpServer[k] = window_.ControlText(id::kNtpServer1 + k);
  }
}

void SettingsPanel::ShowSettings(const model::ParamBlock& block) {
  for (int row = 0; row < model::kLinkRowSlots; ++row) {
    ShowLinkRow(row, block.linkRows[row]);
  }
  for (int j = 0; j < 4; ++j) {
    window_.SetControlText(id::kPingHost1 + j, block.pingHost[j]);
  }
  window_.SetControlText(id::kPingTimeout, block.pingTimeoutText);
  window_.SetControlText(id::kPingInterval, block.pingIntervalText);
  window_.SetControlText(id::kPingErrorCount, block.pingErrorCountText);
  window_.SelectListEntry(id::kPingAction, block.pingAction);
  // The entries go in before the selection, because the index refers to the new list and not to
  // the one it replaces.
  window_.SetListEntries(id::kPingTarget, block.targetDoEntries);
  window_.SelectListEntry(id::kPingTarget, block.pingTarget);
  for (int k = 0; k < 3; ++k) {
    window_.SetControlText(id::kNtpServer1 + k, block.ntpServer[k]);
  }
}

void SettingsPanel::ShowLinkRow(int row, const model::LinkRow& linkRow) {
  const id::LinkRowIds& ids = id::kLinkRows[row];
  window_.SetChecked(ids.check, linkRow.linked);
  window_.SetChecked(ids.continuous, !linkRow.timed);
  window_.SetChecked(ids.timed, linkRow.timed);
  window_.SetControlText(ids.seconds, linkRow.secondsText);
  // Must come last: it reads back the check box and radio set above. A row with linked true and
  // timed false ends with continuous checked and its seconds edit disabled.
  UpdateLinkRow(row);
}

}  // namespace vantrel::ui
