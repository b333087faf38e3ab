#include "ui/vantrel_dlg.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>
#include <QTextCursor>
#include <chrono>

#include "platform/local_time.h"
#include "platform/version.h"
#include "ui/app_icon.h"
#include "ui/busy_bar_style.h"
#include "ui/control_ids.h"
#include "ui/dialog_fonts.h"
#include "ui/main_window_controls.h"
#include "ui/start_options.h"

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
  if (!environment.messages) {
    environment.messages = std::make_shared<QtMessagePresenter>();
  }
  if (!environment.saveFiles) {
    environment.saveFiles = std::make_shared<QtSaveFilePresenter>();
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
      icon_(MakeApplicationIcon()),
      versionText_(platform::VersionText(platform::ProgramVersion())),
      link_(std::make_shared<WindowLink>(Mailbox())) {
  SetMessagePresenter(environment_.messages);
  setWindowTitle(QStringLiteral("Vantrel"));
  // Exactly these hints (CustomizeWindowHint): a title bar with the system
  // menu and the close box, no minimise or maximise box on any platform.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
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
  setWindowIcon(icon_);

  const QFont clockFont = ClockFont();
  SetControlFont(id::kDeviceClock, clockFont);
  SetControlFont(id::kPcClock, clockFont);

  auto* busyBar = ControlAs<QProgressBar>(id::kBusyBar);
  busyBar->setRange(0, 0);  // the marquee: a bar without a range runs by itself
  busyBar->hide();
  // Blocks that run across, as the marquee of the designed window does.
  // Fusion's striped bar takes forty times as long to paint (0.58 against
  // 0.014 ms), and the bar is painted during every connect, write and fetch.
  if (busyBar->style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) == 0) {
    if (QStyle* blocks = MakeBusyBarStyle()) {
      blocks->setParent(busyBar);
      busyBar->setStyle(blocks);
    }
  }

  SetControlText(id::kStatusLine, versionText_);

  environment_.enumerateAdapters(adapters_);
  if (adapters_.count <= 0) {
    MessageBox(kNoAdapterText);
    done(-1);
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
  Control(id::kAddress)->setFocus();
  CentreOnScreen();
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
  QWidget* pane = Control(id::kTrace);
  pane->hide();
  // The window keeps its left edge, top and height and loses the pane's
  // width and the margin beside it, for good.
  setFixedSize(width() - pane->width() - kTracePaneMargin, height());
}

void CVantrelDlg::CentreOnScreen() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) {
    return;
  }
  QRect area = screen->availableGeometry();
  move(area.center() - QPoint(width() / 2, height() / 2));
}

std::string CVantrelDlg::TracePaneText() {
  SyncTracePane();
  return ControlText(id::kTrace);
}

void CVantrelDlg::SyncTracePane() {
  std::string text;
  bool replaceAll = false;
  if (!link_->Trace().Pending(traceShownClears_, traceShownLength_, text, replaceAll)) {
    return;
  }
  auto* pane = ControlAs<QPlainTextEdit>(id::kTrace);
  QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (replaceAll) {
    pane->setPlainText(shown);
  } else {
    QTextCursor cursor = pane->textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(shown);
    pane->setTextCursor(cursor);
  }
  pane->ensureCursorVisible();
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

void CVantrelDlg::OnPostedMessage(PostedMessageEvent& event) {
  // Trace lines written before the message was posted show first. A hidden
  // pane is filled only when it shows: the trace text itself is always
  // complete (WindowLink::Trace).
  if (Control(id::kTrace)->isVisible()) {
    SyncTracePane();
  }
  for (Panel* panel : panels_) {
    if (panel->HandleMessage(event)) {
      return;
    }
  }
}

bool CVantrelDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && watched == Control(id::kTrace)) {
    SyncTracePane();
  }
  return CDialogWindow::eventFilter(watched, event);
}

void CVantrelDlg::OnTimer(int timerId) {
  for (Panel* panel : panels_) {
    if (panel->HandleTimer(timerId)) {
      return;
    }
  }
}

}  // namespace vantrel::ui
