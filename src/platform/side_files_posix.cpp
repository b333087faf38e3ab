#include <signal.h>
#include <unistd.h>

#include "platform/side_files.h"
#include "platform/side_files_table.h"

namespace vantrel::platform {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Only async-signal-safe calls: unlink, then the signal again with its
// default action (the handler was reset when it ran), which ends the
// process.
void RemoveAndEnd(int signal) {
  for (SideFileSlot& slot : NotedSideFiles()) {
    if (slot.state.load() == kSlotNoted) {
      unlink(slot.path);
    }
  }
  raise(signal);
}

}  // namespace

void RemoveSideFilesOnSignal() {
  struct sigaction action {};
  action.sa_handler = RemoveAndEnd;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  // A second signal waits until the first one's removal is done.
  for (const int signal : kSignals) {
    sigaddset(&action.sa_mask, signal);
  }
  for (const int signal : kSignals) {
    struct sigaction old {};
    // A signal ignored when the program started (nohup) stays ignored.
    if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) {
      continue;
    }
    sigaction(signal, &action, nullptr);
  }
}

}  // namespace vantrel::platform
