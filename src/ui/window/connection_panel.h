// The connection panel: connect and disconnect, the connect's results, the
// busy indicator, the failure display of every exchange, and the layout of
// the whole window for either state.
#pragma once

#include <array>
#include <vector>

#include "ui/window/connection_layout.h"
#include "ui/window/panel.h"
#include "ui/window/window_messages.h"
#include "ui/window/window_state.h"

namespace vantrel::ui {

class CVantrelDlg;

class ConnectionPanel : public RoutedPanel<ConnectionPanel> {
 public:
  ConnectionPanel(CVantrelDlg& window, WindowState& state);

  static const std::vector<CommandRoute>& CommandRoutes();
  static const std::vector<MessageRoute>& MessageRoutes();
  static const std::vector<TimerRoute>& TimerRoutes();

  // The click on the connect button, and the -a start option.
  void OnConnectButton();
  // Ends the device connection recorded last if an exchange still reads
  // from it: the disconnect, and the window's end.
  void EndRunningExchange();
  // Shows, hides, enables and labels the controls of every panel for the
  // connection state.
  void ApplyConnectionLayout();
  // Gives each group of the layout a pane of its own; once, when the
  // controls have been created.
  void CreateLayoutPanes();

 private:
  // The groups of every panel, in the order the disconnected layout hides
  // them.
  std::array<LayoutGroup, 5> LayoutGroups();
  void StartConnect();

  // Handlers.
  void OnConnectClicked(int id);
  void OnLinkConnected(LinkConnected& message);
  void OnLinkConnectFailed(LinkConnectFailed& message);
  void OnLinkBasicMode(LinkBasicMode& message);
  void OnBusyBegin(BusyBegin& message);
  void OnBusyEnd(BusyEnd& message);
  void OnExchangeFailed(ExchangeFailed& message);

  CVantrelDlg& window_;
  WindowState& state_;
  // The pane around the groups' panes.
  int groupsPane_ = -1;
};

}  // namespace vantrel::ui
