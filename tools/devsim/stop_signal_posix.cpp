// The stop request of SIGINT and SIGTERM, as a self-pipe whose read end is
// the handle (poll takes a pipe as well as a socket).
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/error_text.h"
#include "stop_signal.h"

namespace vantrel::devsim {

namespace {

int stopWriteFd = -1;

// Only an async-signal-safe write; the byte is never read, so the pipe stays
// readable for every later wait.
void OnStopSignal(int) {
  const int savedErrno = errno;
  const char byte = 's';
  [[maybe_unused]] ssize_t n = write(stopWriteFd, &byte, 1);
  errno = savedErrno;
}

}  // namespace

StopSignal::~StopSignal() = default;  // the pipe lives as long as the process

bool StopSignal::Install(std::string* error) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    *error = std::string("cannot set up the stop signal: ") + vantrel::platform::ErrorText(errno);
    return false;
  }
  handle_ = fds[0];
  stopWriteFd = fds[1];

  struct sigaction action = {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  if (sigaction(SIGINT, &action, nullptr) != 0 || sigaction(SIGTERM, &action, nullptr) != 0) {
    *error = std::string("cannot set up the stop signal: ") + vantrel::platform::ErrorText(errno);
    return false;
  }
  // Every send uses MSG_NOSIGNAL as well; this covers anything else.
  signal(SIGPIPE, SIG_IGN);
  return true;
}

}  // namespace vantrel::devsim
