// The main window: every control of the tool, all of its state, and the
// routing of control events and posted messages to the panels.
#pragma once

#include <QFont>
#include <QIcon>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hostnet/adapters.h"
#include "link/device_clock.h"
#include "model/param_block.h"
#include "ui/dialog_window.h"
#include "ui/save_file_dialog.h"
#include "ui/window_link.h"
#include "ui/worker_threads.h"

namespace vantrel::ui {

// What the window takes from its surroundings; tests replace the parts.
struct DialogEnvironment {
  std::function<void(hostnet::AdapterList&)> enumerateAdapters;  // default: the host's
  std::shared_ptr<MessagePresenter> messages;                    // default: real boxes
  std::shared_ptr<SaveFilePresenter> saveFiles;                  // default: real dialog
  std::function<void()> waitForNextSecond;                       // default: the PC clock
  std::vector<std::string> arguments;  // the command line after the program's path
};

class CVantrelDlg : public CDialogWindow {
  Q_OBJECT

 public:
  explicit CVantrelDlg(DialogEnvironment environment = {});
  ~CVantrelDlg() override;

  // The initialisation, before the window is shown. False when the window
  // ended before it was ever shown (no network adapter).
  bool OnInitDialog();

  // Connection panel.
  void OnConnectButton();
  void StartConnect();
  void ApplyConnectionLayout();
  // Settings panel.
  void UpdateLinkRow(int row);
  void ApplyLinkMode(int row, int mode);
  // Log panel.
  void ShowLogCount(int value);

  bool IsConnected() const { return isConnected_; }
  int OffsetHours() const { return offsetHours_; }
  const std::string& VersionText() const { return versionText_; }
  const model::ParamBlock& Block() const { return block_; }
  const link::DeviceClock& DeviceClockReading() const { return deviceClock_; }
  const std::string& LogText() const { return logText_; }
  const QFont& ClockFontInUse() const { return clockFont_; }
  std::shared_ptr<WindowLink> Link() const { return link_; }
  WorkerThreads& Workers() { return workers_; }
  // The trace pane's text, brought up to date first.
  std::string TracePaneText();

 signals:
  // A connect ended (after its result was handled): connected or not.
  void ConnectFinished(bool connected);

 protected:
  void OnCommand(int id, Notification notification) override;
  void OnPostedMessage(PostedMessageEvent& event) override;

 private:
  using MessageHandler = int (CVantrelDlg::*)(std::intptr_t wParam, std::intptr_t lParam,
                                              MessagePayload* payload);
  struct MessageRoute {
    unsigned message;
    MessageHandler handler;
  };
  using CommandHandler = void (CVantrelDlg::*)(int id);
  struct CommandRoute {
    int id;
    Notification notification;
    CommandHandler handler;
  };
  static const std::vector<MessageRoute>& MessageRoutes();
  static const std::vector<CommandRoute>& CommandRoutes();

  // Initialisation steps.
  void FillAdapterList();
  void FillPingLists();
  void ProcessCommandLine();
  void HideTracePane();
  void CentreOnScreen();

  // Handlers.
  void OnConnectClicked(int id);
  void OnLinkRowClicked(int id);
  int OnLinkConnected(std::intptr_t wParam, std::intptr_t lParam, MessagePayload* payload);
  int OnLinkConnectFailed(std::intptr_t wParam, std::intptr_t lParam, MessagePayload* payload);
  int OnLinkBasicMode(std::intptr_t wParam, std::intptr_t lParam, MessagePayload* payload);
  int OnBusyBegin(std::intptr_t wParam, std::intptr_t lParam, MessagePayload* payload);
  int OnBusyEnd(std::intptr_t wParam, std::intptr_t lParam, MessagePayload* payload);
  int OnClockReadDone(std::intptr_t wParam, std::intptr_t lParam, MessagePayload* payload);
  int OnExchangeFailed(std::intptr_t wParam, std::intptr_t lParam, MessagePayload* payload);

  // The parameter block between the record and the controls.
  model::ParamBlock ReadBlockFromControls() const;
  void ShowBlockInControls(const model::ParamBlock& block);
  void TakeConnectBlock(MessagePayload* payload);
  void ShowLinkRow(int row, const model::LinkRow& linkRow);

  void SyncTracePane();

  DialogEnvironment environment_;
  QIcon icon_;
  std::string versionText_;
  QFont clockFont_;  // CLOCK_FONT
  hostnet::AdapterList adapters_;
  bool isConnected_ = false;
  // The record of the parameter block. The settings fields live in their
  // controls; this keeps the rest (model, capabilities, what the device
  // reported) and is refreshed from the controls when read.
  model::ParamBlock block_;
  link::DeviceClock deviceClock_;
  int offsetHours_ = 0;
  std::string logText_;  // LogText
  std::shared_ptr<WindowLink> link_;
  WorkerThreads workers_;
  std::uint64_t traceShownClears_ = 0;
  std::size_t traceShownLength_ = 0;
};

}  // namespace vantrel::ui
