// The main window: its controls, the state its panels share, and the
// hand-over of control events, posted messages and timer ticks to the panel
// that owns them.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "hostnet/adapters.h"
#include "platform/tick.h"
#include "ui/dialog/dialog_window.h"
#include "ui/dialog/message_box.h"
#include "ui/dialog/save_file_dialog.h"
#include "ui/window/clock_panel.h"
#include "ui/window/connection_panel.h"
#include "ui/window/log_panel.h"
#include "ui/window/settings_panel.h"
#include "ui/window/window_link.h"
#include "ui/window/window_state.h"
#include "ui/window/worker_threads.h"

namespace vantrel::ui {

namespace testing {
class WindowProbe;
}

// What the window takes from its surroundings; tests replace the parts.
struct DialogEnvironment {
  std::function<void(hostnet::AdapterList&)> enumerateAdapters;  // default: the host's
  std::shared_ptr<MessagePresenter> messages;                    // default: the layer's boxes
  std::shared_ptr<SaveFilePresenter> saveFiles;                  // default: the layer's dialog
  // The PC clock in milliseconds since 1970 UTC; default: the system's.
  std::function<std::int64_t()> nowMs;
  platform::TickSource tickCount;      // default: the platform's tick counter
  std::vector<std::string> arguments;  // the command line after the program's path
  // How long the window's end waits for its workers before it lets them go.
  std::chrono::milliseconds workerExitWait = WorkerThreads::kExitWait;
};

class CVantrelDlg : public CDialogWindow {
 public:
  explicit CVantrelDlg(DialogEnvironment environment = {});
  ~CVantrelDlg() override;

  // The initialisation, before the window is shown. False when the window
  // ended before it was ever shown (no network adapter).
  bool OnInitDialog();

  // Called each time a connect ended (after its result was handled):
  // connected or not. For the front end that watches the window (the
  // demo's screenshot, the tests).
  // Returns the listener's number for RemoveConnectFinishedListener.
  int AddConnectFinishedListener(std::function<void(bool connected)> listener);
  void RemoveConnectFinishedListener(int number);

 private:
  // The dialog layer's reports, handed to the panel that owns them.
  void OnCommand(int id, Notification notification) override;
  void OnPostedMessage(PostedMessage& message) override;
  void OnTimer(int timerId) override;
  void OnControlShown(int id) override;

  // The panels share the window's state and services; the tests' probe
  // looks at the little that no control shows (the workers, the trace, the
  // link, the fetched text).
  friend class ConnectionPanel;
  friend class SettingsPanel;
  friend class ClockPanel;
  friend class LogPanel;
  friend class testing::WindowProbe;

  ConnectionPanel& Connection() { return connection_; }
  SettingsPanel& Settings() { return settings_; }
  ClockPanel& Clock() { return clock_; }
  LogPanel& Log() { return log_; }

  // The parameter block: the record with the settings fields read from
  // their controls, and a block put into the record and the controls.
  model::ParamBlock ReadBlockFromControls() const;
  void ShowBlockInControls(model::ParamBlock block);

  const DialogEnvironment& Environment() const { return environment_; }
  std::shared_ptr<WindowLink> Link() const { return link_; }
  WorkerThreads& Workers() { return workers_; }
  // Tells the listeners that a connect ended.
  void ConnectFinished(bool connected);

  // Initialisation steps.
  void FillAdapterList();
  void FillPingLists();
  void ProcessCommandLine();
  void HideTracePane();

  void SyncTracePane();

  DialogEnvironment environment_;
  std::map<int, std::function<void(bool)>> connectFinished_;
  int nextListener_ = 0;
  std::string versionText_;
  hostnet::AdapterList adapters_;
  WindowState state_;
  std::shared_ptr<WindowLink> link_;
  WorkerThreads workers_;
  std::uint64_t traceShownClears_ = 0;
  std::size_t traceShownLength_ = 0;

  ConnectionPanel connection_{*this, state_};
  SettingsPanel settings_{*this, state_};
  ClockPanel clock_{*this, state_};
  LogPanel log_{*this, state_};
  // In the order they are asked to take an event.
  Panel* const panels_[4] = {&connection_, &settings_, &clock_, &log_};
};

}  // namespace vantrel::ui
