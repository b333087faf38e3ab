// The real main window for the UI tests, with a chosen adapter list and
// message boxes answered by a recorder, driven through the toolkit's test
// driver.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "driver/ui_driver.h"
#include "hostnet/adapters.h"
#include "platform/tick.h"
#include "ui/dialog/message_box.h"
#include "ui/dialog/save_file_dialog.h"
#include "ui/window/vantrel_dlg.h"

namespace vantrel::ui::testing {

// Records every message box and answers it at once.
class RecordingPresenter : public MessagePresenter {
 public:
  struct Shown {
    std::string caption;
    std::string text;
    MessageButtons buttons;
  };

  MessageAnswer Show(CDialogWindow& owner, const std::string& caption, const std::string& text,
                     MessageButtons buttons) override;

  std::vector<Shown> shown;
  std::vector<const CDialogWindow*> owners;
  MessageAnswer answer = MessageAnswer::kOk;
  // Runs while the box is "open", to look at the window at that moment.
  std::function<void()> whileShown;

  std::vector<std::string> Texts() const;
};

struct FakeAdapter {
  const char* address;  // dotted
  const char* friendlyName;
};

// Three adapters, not in text order: 192.168.1.5 (eth0), 10.0.0.7 (wlan0)
// and 172.16.0.9 without a friendly name.
std::vector<FakeAdapter> ThreeAdapters();

struct WindowSetup {
  std::vector<FakeAdapter> adapters = ThreeAdapters();
  std::vector<std::string> arguments;
  platform::TickSource tickCount;                // empty: the platform's
  std::function<std::int64_t()> nowMs;           // empty: the PC clock
  std::shared_ptr<SaveFilePresenter> saveFiles;  // empty: the real dialog
};

class WindowUnderTest {
 public:
  explicit WindowUnderTest(WindowSetup setup = {});
  ~WindowUnderTest();

  // The initialisation; then shows the window as its modal run would.
  bool Init();

  CVantrelDlg& window() { return *window_; }
  UiDriver& ui() { return *ui_; }
  RecordingPresenter& messages() { return *messages_; }
  // Ends the window now (as the program's end does).
  void Destroy();

  // What the operator sees.
  bool Visible(int id) { return ui_->IsShown(id); }
  bool Enabled(int id) { return ui_->IsEnabled(id); }
  std::string Text(int id) { return ui_->Text(id); }
  // The connection as the window shows it: the connect button's label, the
  // connection status and the address edit, which is locked while connected.
  bool ShowsConnected();
  bool ShowsDisconnected();

  // The address typed into its edit, replacing what was there.
  void TypeAddress(const std::string& text);
  void ClickConnect();
  // Clicks the connect button and waits until the connect's result has been
  // handled; false when none came within the wait.
  bool ConnectTo(const std::string& address, int waitMs = 20000);
  // The connects whose results have been handled so far.
  int ConnectsFinished() const { return finished_; }

 private:
  std::shared_ptr<RecordingPresenter> messages_;
  std::unique_ptr<CVantrelDlg> window_;
  std::unique_ptr<UiDriver> ui_;
  int finished_ = 0;
};

}  // namespace vantrel::ui::testing
