// Start to first paint: the program's own start (CVantrelApp::Run, the
// window, its initialisation) in a process of its own, against a Qt window
// that only greets, with the same font, in a process of its own, started the
// same way from the same program. The two alternate which starts first; each
// round's ratio is the window's time over the greeting's (target <= 2), and
// the first round, the coldest, is reported too. Run it under an X server
// (xvfb-run) for the figures that count.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "hostnet/adapters.h"
#include "platform/socket.h"
#include "ui/dialog/qt/qt_dialog.h"
#include "ui/vantrel_app.h"
#include "ui/window/vantrel_dlg.h"
#include "ui/window/window_fonts.h"
#include "window_bench_support.h"

namespace {

namespace ui = vantrel::ui;
using vantrel::bench::Median;

constexpr double kTargetRatio = 2.0;
constexpr char kPaintedLine[] = "painted\n";

// Watches a window for its first paint. Once that paint is done (the event
// loop's next turn), writes the line the bench waits for and ends the
// process at once: its teardown is not part of the start.
class FirstPaint : public QObject {
 public:
  explicit FirstPaint(QWidget* window) : window_(window) { window->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      QMetaObject::invokeMethod(
          this,
          [] {
            (void)!::write(1, kPaintedLine, sizeof kPaintedLine - 1);
            std::_Exit(0);
          },
          Qt::QueuedConnection);
    }
    return false;
  }

 private:
  QWidget* window_;
  bool seen_ = false;
};

class SilentPresenter : public ui::MessagePresenter {
 public:
  ui::MessageAnswer Show(ui::CDialogWindow&, const std::string&, const std::string& text,
                         ui::MessageButtons) override {
    std::fprintf(stderr, "message box: %s\n", text.c_str());
    return ui::MessageAnswer::kOk;
  }
};

// The program's start, as main() runs it.
int RunWindow(char* program) {
  char* argv[] = {program, nullptr};
  int argc = 1;
  ui::CVantrelApp::Hooks hooks;
  hooks.messages = std::make_shared<SilentPresenter>();
  // The host's adapters; one made up when it has none (a namespace with only
  // its loopback), so that the window shows.
  hooks.enumerateAdapters = [](vantrel::hostnet::AdapterList& list) {
    vantrel::hostnet::EnumerateAdapters(list);
    if (list.count == 0) {
      list.count = 1;
      list.entries[0].interfaceIndex = 1;
      list.entries[0].friendlyName = "eth0";
      vantrel::platform::ParseClassicIPv4("192.0.2.10", &list.entries[0].ipv4Address);
    }
  };
  FirstPaint* watcher = nullptr;
  hooks.windowCreated = [&watcher](ui::CVantrelDlg& window) {
    watcher = new FirstPaint(&ui::QtDialogOf(window));
  };
  ui::CVantrelApp app;
  app.Run(argc, argv, hooks);
  delete watcher;
  return 1;  // ended without a paint
}

// The greeting: a Qt window with a label in the dialog font.
int RunHello(char* program) {
  char* argv[] = {program, nullptr};
  int argc = 1;
  QApplication application(argc, argv);
  QApplication::setFont(ui::QtFontOf(ui::DialogFont()));
  QLabel label(QStringLiteral("こんにちは、Vantrel"));
  FirstPaint watcher(&label);
  label.show();
  application.exec();
  return 1;
}

double NowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Starts this program as the child of the kind and waits for its line;
// milliseconds from the start to the line, or -1 when none came.
double StartToFirstPaintMs(const char* self, const char* kind) {
  int out[2];
  if (::pipe(out) != 0) {
    return -1;
  }
  const double start = NowMs();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    ::close(out[1]);
    ::execl(self, self, "--child", kind, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  if (pid < 0) {
    ::close(out[0]);
    return -1;
  }
  std::string seen;
  char buffer[64];
  double painted = -1;
  for (;;) {
    ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n <= 0) {
      break;
    }
    seen.append(buffer, static_cast<std::size_t>(n));
    if (seen.find(kPaintedLine) != std::string::npos) {
      painted = NowMs();
      break;
    }
  }
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return painted < 0 ? -1 : painted - start;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--child") == 0) {
    return std::strcmp(argv[2], "window") == 0 ? RunWindow(argv[0]) : RunHello(argv[0]);
  }
  vantrel::bench::Options options;
  if (!vantrel::bench::ParseOptions(argc, argv, nullptr, &options)) {
    return 2;
  }
  vantrel::bench::WarnIfUnoptimised();
  vantrel::bench::PrepareQt();
  const char* self = "/proc/self/exe";
  char path[4096];
  ssize_t length = ::readlink(self, path, sizeof path - 1);
  if (length <= 0) {
    std::perror("readlink /proc/self/exe");
    return 1;
  }
  path[length] = '\0';

  const int rounds = options.smoke ? 2 : (options.rounds > 0 ? options.rounds : 21);
  std::vector<double> windowMs;
  std::vector<double> helloMs;
  std::vector<double> ratios;
  for (int round = 0; round < rounds; ++round) {
    double window = 0;
    double hello = 0;
    // Even rounds start the window first, odd rounds the greeting.
    if (round % 2 == 0) {
      window = StartToFirstPaintMs(path, "window");
      hello = StartToFirstPaintMs(path, "hello");
    } else {
      hello = StartToFirstPaintMs(path, "hello");
      window = StartToFirstPaintMs(path, "window");
    }
    if (window < 0 || hello < 0) {
      std::fprintf(stderr, "round %d: no first paint (window %.1f, greeting %.1f)\n", round, window,
                   hello);
      return 1;
    }
    windowMs.push_back(window);
    helloMs.push_back(hello);
    ratios.push_back(window / hello);
  }

  const double ratio = Median(ratios);
  std::printf("start to first paint, %d rounds, platform %s\n", rounds,
              std::getenv("QT_QPA_PLATFORM") != nullptr ? std::getenv("QT_QPA_PLATFORM") : "xcb");
  std::printf("greeting window: median %.1f ms (first %.1f ms)\n", Median(helloMs),
              helloMs.front());
  std::printf("main window:     median %.1f ms (first %.1f ms)\n", Median(windowMs),
              windowMs.front());
  if (options.smoke) {
    std::printf("ratio window / greeting: median %.2f (smoke run: no target judged)\n", ratio);
    return 0;
  }
  std::printf("ratio window / greeting: median %.2f, first round %.2f (target <= %.1f) %s\n", ratio,
              ratios.front(), kTargetRatio, vantrel::bench::Verdict(ratio, kTargetRatio));
  return 0;
}
