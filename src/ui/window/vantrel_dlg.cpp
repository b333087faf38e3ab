#include "ui/window/vantrel_dlg.h"

#include <chrono>

#include "platform/local_time.h"
#include "platform/version.h"
#include "ui/window/control_ids.h"
#include "ui/window/main_window_controls.h"
#include "ui/window/start_options.h"
#include "ui/window/window_fonts.h"

namespace vantrel::ui {

namespace {

constexpr char kNoAdapterText[] =
    "ネットワークデバイスが見つかりません。\r\nLANケーブルやパソコンのWi-"
    "Fi設定などを確認してください";

// The width taken off besides the trace pane when it is hidden, in pixels.
constexpr int kTracePaneMargin = 10;

DialogEnvironment WithDefaults(DialogEnvironment environment) {
  if (!environment.enumerateAdapters) {
    environment.enumerateAdapters = [](hostnet::AdapterList& list) {
      hostnet::EnumerateAdapters(list);
    };
  }
  if (!environment.nowMs) {
    environment.nowMs = [] {
      using namespace std::chrono;
      return static_cast<std::int64_t>(
          duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
    };
  }
  if (!environment.tickCount) {
    environment.tickCount = platform::TickCount;
  }
  return environment;
}

}  // namespace

CVantrelDlg::CVantrelDlg(DialogEnvironment environment)
    : environment_(WithDefaults(std::move(environment))),
      versionText_(platform::VersionText(platform::ProgramVersion())),
      link_(std::make_shared<WindowLink>(Mailbox())) {
  if (!environment_.messages) {
    environment_.messages = Backend().MessageBoxes();
  }
  if (!environment_.saveFiles) {
    environment_.saveFiles = Backend().SaveDialogs();
  }
  SetMessagePresenter(environment_.messages);
  Backend().SetTitle("Vantrel");
  // A title bar with the system menu and the close box, no minimise or
  // maximise box.
  Backend().UseDialogFrame();
  CreateControls(kMainWindowControls, kMainWindowControlCount, DialogFont());
  SetClientSizeInUnits(kMainWindowWidth, kMainWindowHeight);
  connection_.CreateLayoutPanes();
}

CVantrelDlg::~CVantrelDlg() {
  // From here on the workers' messages are dropped. An exchange still
  // reading from the device ends now, as the disconnect ends it (a receive
  // failure nobody sees); the rest end within their own time-outs, or are
  // let go after the wait.
  Mailbox()->ClearTarget();
  connection_.EndRunningExchange();
  workers_.WaitForAll(environment_.workerExitWait);
}

bool CVantrelDlg::OnInitDialog() {
  Backend().ShowApplicationIcon();

  const FontRequest clockFont = ClockFont();
  SetControlFont(id::kDeviceClock, clockFont);
  SetControlFont(id::kPcClock, clockFont);

  // The marquee: a bar without a range runs by itself.
  Backend().SetBusyRange(id::kBusyBar, 0, 0);
  ShowControl(id::kBusyBar, false);

  SetControlText(id::kStatusLine, versionText_);

  environment_.enumerateAdapters(adapters_);
  if (adapters_.count <= 0) {
    ShowMessage(kNoAdapterText);
    End(-1);
    return false;
  }
  FillAdapterList();

  state_.offsetHours = platform::StandardOffsetHours();
  SetControlText(id::kOffset, FormatText("%+d", state_.offsetHours));

  state_.deviceClock.timeBase = 0;

  // Timer 1 starts at the next change of the PC clock's second; the window
  // does not wait for it.
  clock_.StartClockTimer();

  FillPingLists();

  state_.isConnected = false;
  connection_.ApplyConnectionLayout();

  ProcessCommandLine();

  HideTracePane();
  FocusControl(id::kAddress);
  Backend().CentreOnScreen();
  return true;
}

void CVantrelDlg::FillAdapterList() {
  for (int i = 0; i < adapters_.count && i < hostnet::MAX_ADAPTERS; ++i) {
    AddListEntry(id::kAdapterList, hostnet::AdapterEntryText(adapters_.entries[i]), i);
  }
  SelectListEntry(id::kAdapterList, 0);
}

void CVantrelDlg::FillPingLists() {
  for (const char* entry : model::kPingActionEntries) {
    AddListEntry(id::kPingAction, entry);
  }
  AddListEntry(id::kPingTarget, "全DO");
  for (int i = 1; i <= 4; ++i) {
    AddListEntry(id::kPingTarget, FormatText("DO%d", i));
  }
  SelectListEntry(id::kPingAction, 0);
  SelectListEntry(id::kPingTarget, 0);
}

void CVantrelDlg::ProcessCommandLine() {
  StartOptions options = ParseStartOptions(environment_.arguments);
  for (const std::string& address : options.adapterAddresses) {
    int entry = hostnet::SelectAdapterByAddress(adapters_, address);
    if (entry < 0) {
      continue;  // no match: the selection stays
    }
    for (int i = 0; i < ListCount(id::kAdapterList); ++i) {
      if (ListEntryData(id::kAdapterList, i) == entry) {
        SelectListEntry(id::kAdapterList, i);
        break;
      }
    }
  }
  if (options.address) {
    SetControlText(id::kAddress, *options.address);
    connection_.OnConnectButton();
  }
}

void CVantrelDlg::HideTracePane() {
  ShowControl(id::kTrace, false);
  // The window keeps its left edge, top and height and loses the pane's
  // width and the margin beside it, for good.
  const Size size = Backend().ClientSize();
  const Rect pane = Backend().ControlRect(id::kTrace);
  Backend().FixClientSize(Size{size.width - pane.width - kTracePaneMargin, size.height});
}

void CVantrelDlg::SyncTracePane() {
  std::string text;
  bool replaceAll = false;
  if (!link_->Trace().Pending(traceShownClears_, traceShownLength_, text, replaceAll)) {
    return;
  }
  if (replaceAll) {
    SetControlText(id::kTrace, text);
  } else {
    Backend().AppendControlText(id::kTrace, text);
  }
}

model::ParamBlock CVantrelDlg::ReadBlockFromControls() const {
  model::ParamBlock block = state_.block;
  settings_.ReadSettings(block);
  return block;
}

void CVantrelDlg::ShowBlockInControls(model::ParamBlock block) {
  state_.block = std::move(block);
  if (state_.block.logCount) {
    log_.ShowLogCount(*state_.block.logCount);
  }
  settings_.ShowSettings(state_.block);
}

void CVantrelDlg::OnCommand(int id, Notification notification) {
  for (Panel* panel : panels_) {
    if (panel->HandleCommand(id, notification)) {
      return;
    }
  }
}

void CVantrelDlg::OnPostedMessage(PostedMessage& message) {
  // Trace lines written before the message was posted show first. A hidden
  // pane is filled only when it shows: the trace text itself is always
  // complete (WindowLink::Trace).
  if (IsControlVisible(id::kTrace)) {
    SyncTracePane();
  }
  for (Panel* panel : panels_) {
    if (panel->HandleMessage(message)) {
      return;
    }
  }
}

void CVantrelDlg::OnControlShown(int id) {
  if (id == id::kTrace) {
    SyncTracePane();
  }
}

int CVantrelDlg::AddConnectFinishedListener(std::function<void(bool connected)> listener) {
  connectFinished_[nextListener_] = std::move(listener);
  return nextListener_++;
}

void CVantrelDlg::RemoveConnectFinishedListener(int number) {
  connectFinished_.erase(number);
}

void CVantrelDlg::ConnectFinished(bool connected) {
  // A copy: a listener may remove itself.
  const std::map<int, std::function<void(bool)>> listeners = connectFinished_;
  for (const auto& [number, listener] : listeners) {
    listener(connected);
  }
}

void CVantrelDlg::OnTimer(int timerId) {
  for (Panel* panel : panels_) {
    if (panel->HandleTimer(timerId)) {
      return;
    }
  }
}

}  // namespace vantrel::ui
