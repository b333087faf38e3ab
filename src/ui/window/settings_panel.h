// The settings panel: the buzzer-linkage rows, the PING group and the NTP
// servers, with the rules by which their controls enable each other, the
// corrections of the duration fields, the settings write and the buzzer
// test. The settings fields of the parameter block live in these controls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/param_block.h"
#include "ui/window/connection_layout.h"
#include "ui/window/panel.h"
#include "ui/window/window_messages.h"
#include "ui/window/window_state.h"

namespace vantrel::ui {

class CVantrelDlg;

class SettingsPanel : public RoutedPanel<SettingsPanel> {
 public:
  SettingsPanel(CVantrelDlg& window, WindowState& state);

  static const std::vector<CommandRoute>& CommandRoutes();
  static const std::vector<MessageRoute>& MessageRoutes();
  static const std::vector<TimerRoute>& TimerRoutes();

  // The connection layout's groups of this panel.
  LayoutGroup BuzzerLayout();
  LayoutGroup PingLayout();
  LayoutGroup NtpLayout();

  void UpdateLinkRow(int row);
  // Rewrites a duration edit with its value held to [minimum, maximum] ms.
  void ClampSecondsField(int edit, std::int64_t minimum, std::int64_t maximum);
  // Checks the settings, traces the message and sends it on a worker.
  void WriteSettings();
  // Asks, then sounds the buzzer for a second on the window's own thread.
  void TestBuzzer();

  // The settings fields between the block and the controls.
  void ReadSettings(model::ParamBlock& block) const;
  void ShowSettings(const model::ParamBlock& block);

 private:
  void ShowLinkRow(int row, const model::LinkRow& linkRow);
  void LinkRowRules(bool connected);
  void PingListRules(bool connected);

  // Handlers.
  void OnLinkRowClicked(int id);
  void OnLinkSecondsKillFocus(int id);
  void OnPingDurationKillFocus(int id);
  void OnPingActionChanged(int id);
  void OnWriteClicked(int id);
  void OnBuzzerTestClicked(int id);
  void OnSettingsWritten(SettingsWritten& message);

  CVantrelDlg& window_;
  WindowState& state_;
  // The last composed settings-write message; each worker sends a copy.
  std::string settingsRequest_;
};

}  // namespace vantrel::ui
