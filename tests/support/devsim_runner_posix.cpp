// Starting and stopping the simulator with posix_spawn and signals.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "devsim_runner.h"

extern char** environ;

namespace vantrel::testing {

namespace {

// A child that exits with 3 gives 3; one ended by SIGTERM (15) gives 143, by SIGKILL (9) 137.
int StatusFromWait(int status) {
  if (WIFEXITED(status)) {
    return WEXITSTATUS(status);
  }
  if (WIFSIGNALED(status)) {
    return 128 + WTERMSIG(status);
  }
  return -1;
}

}  // namespace

bool DevsimRunner::Spawn(const std::vector<std::string>& args) {
  // Stop comes first because it joins the old collector: assigning to collector_ while it is
  // joinable would terminate the test program. It may also set failure_, which is therefore
  // cleared after it.
  Stop();
  failure_.clear();
  exitStatus_ = -1;
  ResetOutput();

  int outPipe[2];
  int errPipe[2];
  // Close-on-exec drops the original descriptors in the child; the copies made at 1 and 2 lack the
  // flag and stay open.
  if (pipe2(outPipe, O_CLOEXEC) != 0) {
    failure_ = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  if (pipe2(errPipe, O_CLOEXEC) != 0) {
    failure_ = std::string("pipe: ") + std::strerror(errno);
    close(outPipe[0]);
    close(outPipe[1]);
    return false;
  }

  std::vector<std::string> argvText = launcher_;
  argvText.push_back(program_);
  argvText.insert(argvText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into the strings of argvText, which must not change from here until the spawn.
  for (std::string& arg : argvText) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(
      &actions, 0, inputPath_.empty() ? "/dev/null" : inputPath_.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  // Sockets the test holds (without close-on-exec) stay out of the child.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
  // A signal mask of the test's thread must not keep SIGTERM from the child.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t noSignals;
  sigemptyset(&noSignals);
  posix_spawnattr_setsigmask(&attributes, &noSignals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  pid_t pid = -1;
  const int spawnError =
      posix_spawnp(&pid, argvText[0].c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write ends must go, or the collector would never see the pipes end and joining it
  // would hang.
  close(outPipe[1]);
  close(errPipe[1]);
  // The spawn returns its error number instead of setting errno.
  if (spawnError != 0) {
    failure_ = "cannot start " + argvText[0] + ": " + std::strerror(spawnError);
    close(outPipe[0]);
    close(errPipe[0]);
    return false;
  }
  process_ = pid;
  processId_ = static_cast<unsigned long>(pid);
  // Reads both pipes until the child has closed them (it ended).
  collector_ = std::thread([this, outFd = outPipe[0], errFd = errPipe[0]] {
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    int open = 2;
    char buffer[4096];
    // One loop serves both pipes, so a child that fills one is not stuck while the other is read.
    // A finished pipe gets fd -1, which poll skips.
    while (open > 0) {
      if (poll(fds, 2, -1) < 0) {
        if (errno == EINTR) {
          continue;
        }
        break;
      }
      for (int i = 0; i < 2; ++i) {
        if (fds[i].fd < 0 || fds[i].revents == 0) {
          continue;
        }
        const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
          continue;
        }
        if (n <= 0) {
          close(fds[i].fd);
          fds[i].fd = -1;
          --open;
          continue;
        }
        AddOutput(i == 0, buffer, static_cast<std::size_t>(n));
      }
    }
    for (const pollfd& p : fds) {
      if (p.fd >= 0) {
        close(p.fd);
      }
    }
    OutputClosed();
  });
  return true;
}

void DevsimRunner::AskToStop() {
  // process_ must name a child here: kNoProcess is -1, and kill with -1 signals every process it
  // may. Stop checks this first.
  kill(static_cast<pid_t>(process_), SIGTERM);
}

bool DevsimRunner::Interrupt() {
  // A child that has ended but was not yet waited for keeps its pid, so the signal still counts as
  // sent.
  if (process_ == kNoProcess || kill(static_cast<pid_t>(process_), SIGINT) != 0) {
    failure_ = "cannot send SIGINT: no program runs";
    return false;
  }
  return true;
}

void DevsimRunner::Kill() {
  // Needs a child as AskToStop does; callers come here after WaitForExit returned false, which
  // leaves process_ set.
  kill(static_cast<pid_t>(process_), SIGKILL);
}

bool DevsimRunner::WaitForExit(Milliseconds wait) {
  if (process_ == kNoProcess) {
    return true;
  }
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (true) {
    int status = 0;
    const pid_t pid = static_cast<pid_t>(process_);
    // Tried at least once, even with a wait of 0. An error other than EINTR, such as ECHILD,
    // counts as ended with status -1, as no later call could get the status.
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid || (r < 0 && errno != EINTR)) {
      exitStatus_ = r == pid ? StatusFromWait(status) : -1;
      process_ = kNoProcess;
      return true;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace vantrel::testing
