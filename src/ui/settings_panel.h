// The settings panel: the buzzer-linkage rows, the PING group and the NTP
// servers, with the rules by which their controls enable each other, and the
// settings fields of the parameter block, which live in these controls.
#pragma once

#include <vector>

#include "model/param_block.h"
#include "ui/connection_layout.h"
#include "ui/panel.h"
#include "ui/window_state.h"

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

  // The settings fields between the block and the controls.
  void ReadSettings(model::ParamBlock& block) const;
  void ShowSettings(const model::ParamBlock& block);

 private:
  void ShowLinkRow(int row, const model::LinkRow& linkRow);
  void LinkRowRules(bool connected);
  void PingListRules(bool connected);

  // Handlers.
  void OnLinkRowClicked(int id);

  CVantrelDlg& window_;
  WindowState& state_;
};

}  // namespace vantrel::ui
