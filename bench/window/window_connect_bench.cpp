// What a connect costs the window: from the click on "接続" to the connected
// layout (the worker thread, the posted messages, the layout of every group
// and the clock read that follows), against the link layer's own connect to
// the same simulated device in the same run (the connect sequence and the
// clock read, on the calling thread, with a bare context). Prints the median
// of the per-round differences (target <= 1 ms) and the first round's.
// Run it under an X server (xvfb-run) for the figures that count.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "link/connect_sequence.h"
#include "link/device_clock.h"
#include "link/link_context.h"
#include "model/apply_param.h"
#include "model/param_block.h"
#include "platform/socket.h"
#include "ui/control_ids.h"
#include "ui/dialog_fonts.h"
#include "ui/vantrel_dlg.h"
#include "window_bench_support.h"

namespace {

namespace ui = vantrel::ui;
namespace link = vantrel::link;
using vantrel::bench::Median;

constexpr double kTargetMs = 1.0;

double NowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// The link layer alone: what the window would need of its context and no
// more. The trace is kept, as the window keeps it.
class BareContext : public link::LinkContext {
 public:
  explicit BareContext(std::string address) : address_(std::move(address)) {}
  void PostMessage(unsigned message, std::intptr_t, std::intptr_t) override {
    lastMessage = message;
  }
  void PostMessageWithText(unsigned message, std::intptr_t, std::intptr_t, std::string) override {
    lastMessage = message;
  }
  void AppendTrace(std::string_view text) override { trace.append(text); }
  void ClearTrace() override { trace.clear(); }
  std::string DeviceAddress() const override { return address_; }
  link::CurrentSocket& SocketRecord() override { return record_; }

  unsigned lastMessage = 0;
  std::string trace;

 private:
  std::string address_;
  link::CurrentSocket record_;
};

// The connect sequence and the clock read; milliseconds, or -1 on failure.
double LinkConnectMs(const std::string& address) {
  BareContext context(address);
  vantrel::model::ParamBlock block;
  link::NewOldState newOldState = -1;
  link::DeviceClock clock;
  const double start = NowMs();
  link::ConnectWorker(context, vantrel::model::MakeParamApplier(block, newOldState), newOldState);
  const bool connected = context.lastMessage == link::WM_LINK_CONNECTED;
  if (connected && (block.capabilities & vantrel::model::CAP_NTP)) {
    link::ReadDeviceClock(context, clock);
  }
  const double elapsed = NowMs() - start;
  return connected && clock.timeBase != 0 ? elapsed : -1;
}

class CountingPresenter : public ui::MessagePresenter {
 public:
  ui::MessageAnswer Show(QWidget*, const std::string&, const std::string& text,
                         ui::MessageButtons) override {
    std::fprintf(stderr, "message box: %s\n", text.c_str());
    ++shown;
    return ui::MessageAnswer::kOk;
  }
  int shown = 0;
};

// A click on "接続" until the connect's result is handled; milliseconds from
// the click (the button's release, as the button reports it before its click
// goes to the window), or -1 when it did not connect. Then a click on
// "切断", not timed.
double WindowConnectMs(ui::CVantrelDlg& window) {
  auto* button = window.ControlAs<QPushButton>(ui::id::kConnect);
  QEventLoop loop;
  double start = -1;
  double finished = -1;
  bool connected = false;
  QMetaObject::Connection released =
      QObject::connect(button, &QPushButton::released, [&] { start = NowMs(); });
  QMetaObject::Connection watch =
      QObject::connect(&window, &ui::CVantrelDlg::ConnectFinished, [&](bool result) {
        finished = NowMs();
        connected = result;
        loop.quit();
      });
  QTest::mouseClick(button, Qt::LeftButton);
  if (finished < 0) {
    loop.exec();
  }
  QObject::disconnect(released);
  QObject::disconnect(watch);
  if (!connected || !window.IsConnected()) {
    return -1;
  }
  QTest::mouseClick(button, Qt::LeftButton);  // back to the disconnected layout
  QTest::qWait(20);                           // its painting done before the next round
  return start < 0 ? -1 : finished - start;
}

}  // namespace

int main(int argc, char** argv) {
  vantrel::bench::Options options;
  if (!vantrel::bench::ParseOptions(argc, argv, "127.0.0.210", &options)) {
    return 2;
  }
  vantrel::bench::WarnIfUnoptimised();
  vantrel::bench::PrepareQt();
  int qtArgc = 1;
  QApplication application(qtArgc, argv);
  QApplication::setFont(ui::DialogFont());
  if (!vantrel::platform::StartSocketLibrary()) {
    return 1;
  }
  vantrel::bench::Device device(options.address);
  if (!device.Start()) {
    return 1;
  }

  auto presenter = std::make_shared<CountingPresenter>();
  ui::DialogEnvironment environment;
  environment.enumerateAdapters = [](vantrel::hostnet::AdapterList& list) {
    list.count = 1;
    list.entries[0].interfaceIndex = 1;
    list.entries[0].friendlyName = "eth0";
    vantrel::platform::ParseClassicIPv4("192.0.2.10", &list.entries[0].ipv4Address);
  };
  environment.messages = presenter;
  ui::CVantrelDlg window(std::move(environment));
  if (!window.OnInitDialog()) {
    return 1;
  }
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) {
    std::fprintf(stderr, "the window was never shown\n");
    return 1;
  }
  window.SetControlText(ui::id::kAddress, options.address);

  const int rounds = options.smoke ? 2 : (options.rounds > 0 ? options.rounds : 101);
  std::vector<double> linkMs;
  std::vector<double> windowMs;
  std::vector<double> overheadMs;
  for (int round = 0; round < rounds; ++round) {
    double linkSide = 0;
    double windowSide = 0;
    // Even rounds click first, odd rounds run the link first.
    if (round % 2 == 0) {
      windowSide = WindowConnectMs(window);
      linkSide = LinkConnectMs(options.address);
    } else {
      linkSide = LinkConnectMs(options.address);
      windowSide = WindowConnectMs(window);
    }
    if (linkSide < 0 || windowSide < 0 || presenter->shown != 0) {
      std::fprintf(stderr, "round %d: the connect failed (link %.3f, window %.3f, boxes %d)\n",
                   round, linkSide, windowSide, presenter->shown);
      return 1;
    }
    linkMs.push_back(linkSide);
    windowMs.push_back(windowSide);
    overheadMs.push_back(windowSide - linkSide);
  }

  const double overhead = Median(overheadMs);
  std::printf("connect to %s (model 24, every group), %d rounds, platform %s\n",
              options.address.c_str(), rounds, qPrintable(QGuiApplication::platformName()));
  std::printf("link layer's own connect: median %.3f ms (first %.3f ms)\n", Median(linkMs),
              linkMs.front());
  std::printf("click to connected layout: median %.3f ms (first %.3f ms)\n", Median(windowMs),
              windowMs.front());
  std::printf("ratio window / link: median %.2f\n", Median(windowMs) / Median(linkMs));
  if (options.smoke) {
    std::printf("window overhead: median %.3f ms (smoke run: no target judged)\n", overhead);
    return 0;
  }
  std::printf("window overhead: median %.3f ms (first round %.3f ms) (target <= %.1f ms) %s\n",
              overhead, overheadMs.front(), kTargetMs,
              vantrel::bench::Verdict(overhead, kTargetMs));
  return 0;
}
