#include "stop_signal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace vantrel::devsim {

namespace {

int stopWriteFd = -1;

// Only an async-signal-safe write; the byte is never read, so the pipe stays
// readable for every later poll.
void OnStopSignal(int) {
  const int savedErrno = errno;
  const char byte = 's';
  [[maybe_unused]] ssize_t n = write(stopWriteFd, &byte, 1);
  errno = savedErrno;
}

}  // namespace

bool StopSignal::Install() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    return false;
  }
  readFd_ = fds[0];
  stopWriteFd = fds[1];

  struct sigaction action = {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  if (sigaction(SIGINT, &action, nullptr) != 0 || sigaction(SIGTERM, &action, nullptr) != 0) {
    return false;
  }
  // Every send uses MSG_NOSIGNAL as well; this covers anything else.
  signal(SIGPIPE, SIG_IGN);
  return true;
}

bool StopSignal::stopping() const {
  return !Sleep(0);
}

bool StopSignal::Sleep(int ms) const {
  pollfd p = {readFd_, POLLIN, 0};
  int r;
  do {
    r = poll(&p, 1, ms);
  } while (r < 0 && errno == EINTR);
  return r == 0;
}

}  // namespace vantrel::devsim
