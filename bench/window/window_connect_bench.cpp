// What a connect costs the window: from the click on "接続" to the connected
// layout (the worker thread, the posted messages, the layout of every group
// and the clock read that follows), against the link layer's own connect to
// the same simulated device in the same run (the connect sequence and the
// clock read, on the calling thread, with a bare context). Prints the median
// of the per-round differences (target <= 1 ms) and the first round's.
// Run it under an X server (xvfb-run) for the figures that count. On a busy
// machine the times wander; two figures that do not are printed beside
// them: the process's CPU time (all its threads) and the replies it waited
// for from the X server, each a round trip, with the time spent waiting.
#include <dlfcn.h>
#include <time.h>

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "devsim_runner.h"
#include "link/connect_sequence.h"
#include "link/device_clock.h"
#include "link/link_context.h"
#include "model/apply_param.h"
#include "model/param_block.h"
#include "platform/socket.h"
#include "ui/dialog/qt/qt_dialog.h"
#include "ui/window/control_ids.h"
#include "ui/window/vantrel_dlg.h"
#include "ui/window/window_fonts.h"
#include "window_bench_support.h"

namespace {

std::atomic<long> repliesWaited{0};
std::atomic<long long> replyWaitNs{0};

long long SteadyNs() {
  return std::chrono::steady_clock::now().time_since_epoch().count();
}

// Counts one reply and the time waited for it.
template <typename Wait>
void* WaitCounted(Wait wait) {
  ++repliesWaited;
  const long long start = SteadyNs();
  void* reply = wait();
  replyWaitNs += SteadyNs() - start;
  return reply;
}

}  // namespace

// Every reply that Qt's X11 platform waits for from the X server goes through
// these two calls of libxcb. Defined here (and exported, see CMakeLists.txt)
// they come before libxcb's own, count the wait and hand it on.
extern "C" void* xcb_wait_for_reply(void* connection, unsigned int request, void* error) {
  using Real = void* (*)(void*, unsigned int, void*);
  static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "xcb_wait_for_reply"));
  return WaitCounted([&] { return real(connection, request, error); });
}

extern "C" void* xcb_wait_for_reply64(void* connection, std::uint64_t request, void* error) {
  using Real = void* (*)(void*, std::uint64_t, void*);
  static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "xcb_wait_for_reply64"));
  return WaitCounted([&] { return real(connection, request, error); });
}

namespace {

namespace ui = vantrel::ui;
namespace link = vantrel::link;
using vantrel::bench::Median;

constexpr double kTargetMs = 1.0;

double NowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// The CPU time of the whole process, every thread.
double CpuMs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// One side of one round; wallMs < 0 when the connect failed.
struct Sample {
  double wallMs = -1;
  double cpuMs = 0;
  long replies = 0;
  double replyWaitMs = 0;
};

// The link layer alone: what the window would need of its context and no
// more. The trace is kept, as the window keeps it.
class BareContext : public link::LinkContext {
 public:
  explicit BareContext(std::string address) : address_(std::move(address)) {}
  void PostResult(link::LinkResult result) override {
    lastMessage = std::visit([](const auto& body) { return body.kNumber; }, result);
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

// The connect sequence and the clock read.
Sample LinkConnect(const std::string& address) {
  BareContext context(address);
  vantrel::model::ParamBlock block;
  link::NewOldState newOldState = -1;
  link::DeviceClock clock;
  Sample sample;
  const long replies = repliesWaited;
  const double cpu = CpuMs();
  const double start = NowMs();
  link::ConnectWorker(context, vantrel::model::MakeParamApplier(block, newOldState), newOldState);
  const bool connected = context.lastMessage == link::WM_LINK_CONNECTED;
  if (connected && (block.capabilities & vantrel::model::CAP_NTP)) {
    link::ReadDeviceClock(context, clock);
  }
  if (connected && clock.timeBase != 0) {
    sample.wallMs = NowMs() - start;
    sample.cpuMs = CpuMs() - cpu;
    sample.replies = repliesWaited - replies;
  }
  return sample;
}

class CountingPresenter : public ui::MessagePresenter {
 public:
  ui::MessageAnswer Show(ui::CDialogWindow&, const std::string&, const std::string& text,
                         ui::MessageButtons) override {
    std::fprintf(stderr, "message box: %s\n", text.c_str());
    ++shown;
    return ui::MessageAnswer::kOk;
  }
  int shown = 0;
};

// A click on "接続" until the connect's result is handled, from the click
// (the button's release, as the button reports it before its click goes to
// the window). Then a click on "切断", not measured.
Sample WindowConnect(ui::CVantrelDlg& window) {
  auto* button = ui::QtDialogOf(window).ControlAs<QPushButton>(ui::id::kConnect);
  QEventLoop loop;
  double start = -1;
  double cpu = 0;
  long replies = 0;
  long long waitedNs = 0;
  Sample finished;
  bool connected = false;
  QMetaObject::Connection released = QObject::connect(button, &QPushButton::released, [&] {
    replies = repliesWaited;
    waitedNs = replyWaitNs;
    cpu = CpuMs();
    start = NowMs();
  });
  const int watch = window.AddConnectFinishedListener([&](bool result) {
    finished.wallMs = NowMs() - start;
    finished.cpuMs = CpuMs() - cpu;
    finished.replies = repliesWaited - replies;
    finished.replyWaitMs = static_cast<double>(replyWaitNs - waitedNs) / 1e6;
    connected = result;
    loop.quit();
  });
  QTest::mouseClick(button, Qt::LeftButton);
  if (finished.wallMs < 0) {
    loop.exec();
  }
  QObject::disconnect(released);
  window.RemoveConnectFinishedListener(watch);
  if (start < 0 || !connected || window.ControlText(vantrel::ui::id::kConnect) != "切断") {
    return Sample{};
  }
  QTest::mouseClick(button, Qt::LeftButton);  // back to the disconnected layout
  QTest::qWait(20);                           // its painting done before the next round
  return finished;
}

// One bare round trip to the same X server after the same rest as between
// rounds (the pointer's position, as a widget shown under the pointer asks
// for it): the least that each of the window's waits costs on this machine.
double BareRoundTripMs(int times) {
  std::vector<double> waits;
  for (int i = 0; i < times; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const long long before = replyWaitNs;
    QCursor::pos();
    waits.push_back(static_cast<double>(replyWaitNs - before) / 1e6);
  }
  return Median(waits);
}

std::vector<double> Field(const std::vector<Sample>& samples, double Sample::*field) {
  std::vector<double> values;
  for (const Sample& sample : samples) {
    values.push_back(sample.*field);
  }
  return values;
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
  QApplication::setFont(ui::QtFontOf(ui::DialogFont()));
  if (!vantrel::platform::StartSocketLibrary()) {
    return 1;
  }
  vantrel::testing::DevsimRunner device;
  if (!device.Start(options.address)) {
    std::fprintf(stderr, "%s\n", device.failure().c_str());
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
  window.Backend().ShowWindow();
  if (!QTest::qWaitForWindowExposed(&ui::QtDialogOf(window))) {
    std::fprintf(stderr, "the window was never shown\n");
    return 1;
  }
  window.SetControlText(ui::id::kAddress, options.address);
  // The pointer where an operator's would be: on the button. (The clicks
  // themselves come from Qt's test events, which do not move it.)
  QWidget* button = ui::QtDialogOf(window).Control(ui::id::kConnect);
  QCursor::setPos(button->mapToGlobal(button->rect().center()));
  QTest::qWait(20);

  const int rounds = options.smoke ? 2 : (options.rounds > 0 ? options.rounds : 101);
  std::vector<Sample> linkSide;
  std::vector<Sample> windowSide;
  std::vector<double> overheadMs;
  std::vector<double> overheadCpuMs;
  std::vector<double> windowReplies;
  for (int round = 0; round < rounds; ++round) {
    Sample link;
    Sample windowSample;
    // Even rounds click first, odd rounds run the link first.
    if (round % 2 == 0) {
      windowSample = WindowConnect(window);
      link = LinkConnect(options.address);
    } else {
      link = LinkConnect(options.address);
      windowSample = WindowConnect(window);
    }
    if (link.wallMs < 0 || windowSample.wallMs < 0 || presenter->shown != 0) {
      std::fprintf(stderr,
                   "round %d: the connect failed (link %.3f ms, window %.3f ms, boxes %d)\n", round,
                   link.wallMs, windowSample.wallMs, presenter->shown);
      return 1;
    }
    linkSide.push_back(link);
    windowSide.push_back(windowSample);
    overheadMs.push_back(windowSample.wallMs - link.wallMs);
    overheadCpuMs.push_back(windowSample.cpuMs - link.cpuMs);
    windowReplies.push_back(static_cast<double>(windowSample.replies));
  }

  const double overhead = Median(overheadMs);
  std::printf("connect to %s (model 24, every group), %d rounds, platform %s\n",
              options.address.c_str(), rounds, qPrintable(QGuiApplication::platformName()));
  std::printf("link layer's own connect:  median %.3f ms (first %.3f ms), CPU %.3f ms\n",
              Median(Field(linkSide, &Sample::wallMs)), linkSide.front().wallMs,
              Median(Field(linkSide, &Sample::cpuMs)));
  std::printf("click to connected layout: median %.3f ms (first %.3f ms), CPU %.3f ms\n",
              Median(Field(windowSide, &Sample::wallMs)), windowSide.front().wallMs,
              Median(Field(windowSide, &Sample::cpuMs)));
  // The fastest round of each side is the one the machine disturbed least.
  const std::vector<double> linkWall = Field(linkSide, &Sample::wallMs);
  const std::vector<double> windowWall = Field(windowSide, &Sample::wallMs);
  const double linkBest = *std::min_element(linkWall.begin(), linkWall.end());
  const double windowBest = *std::min_element(windowWall.begin(), windowWall.end());
  std::printf("fastest rounds: link %.3f ms, window %.3f ms, difference %.3f ms\n", linkBest,
              windowBest, windowBest - linkBest);
  std::printf("window's own CPU time: median %.3f ms (first round %.3f ms)\n",
              Median(overheadCpuMs), overheadCpuMs.front());
  std::printf(
      "X server replies waited for: median %.0f per connect (first round %ld), "
      "%.3f ms waiting for them (first round %.3f ms)\n",
      Median(windowReplies), windowSide.front().replies,
      Median(Field(windowSide, &Sample::replyWaitMs)), windowSide.front().replyWaitMs);
  std::printf("one bare X server round trip after 20 ms of rest: median %.3f ms\n",
              BareRoundTripMs(options.smoke ? 3 : 31));
  if (options.smoke) {
    std::printf("window overhead: median %.3f ms (smoke run: no target judged)\n", overhead);
    return 0;
  }
  std::printf("window overhead: median %.3f ms (first round %.3f ms) (target <= %.1f ms) %s\n",
              overhead, overheadMs.front(), kTargetMs,
              vantrel::bench::Verdict(overhead, kTargetMs));
  return 0;
}
