#include "devsim_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

extern char** environ;

namespace vantrel::testing {

namespace {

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

void PrintTo(const ReceivedRequest& entry, std::ostream* os) {
  *os << (entry.kind == ReceivedRequest::Kind::kTcp ? "TCP " : "UDP ")
      << ::testing::PrintToString(entry.bytes);
}

bool ReadDevsimRecord(const std::string& path, std::vector<ReceivedRequest>* out,
                      std::string* error) {
  out->clear();
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    *error = "cannot open " + path;
    return false;
  }
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t lineEnd = text.find('\n', at);
    const std::string header = text.substr(at, lineEnd == std::string::npos ? 40 : lineEnd - at);
    ReceivedRequest entry;
    if (header.rfind("TCP ", 0) == 0) {
      entry.kind = ReceivedRequest::Kind::kTcp;
    } else if (header.rfind("UDP ", 0) == 0) {
      entry.kind = ReceivedRequest::Kind::kUdp;
    } else {
      *error = "bad record header at byte " + std::to_string(at) + ": \"" + header + "\"";
      return false;
    }
    char* end = nullptr;
    const unsigned long long size = std::strtoull(header.c_str() + 4, &end, 10);
    if (lineEnd == std::string::npos || end != header.c_str() + header.size() ||
        header.size() == 4 || size > text.size() - lineEnd - 1) {
      *error = "bad or cut record entry at byte " + std::to_string(at) + ": \"" + header + "\"";
      return false;
    }
    entry.bytes = text.substr(lineEnd + 1, size);
    out->push_back(std::move(entry));
    at = lineEnd + 1 + size;
  }
  return true;
}

DevsimRunner::~DevsimRunner() {
  Stop();
  if (!recordPath_.empty()) {
    std::remove(recordPath_.c_str());
  }
}

bool DevsimRunner::StartRecorded(const std::string& address,
                                 const std::vector<std::string>& extraArgs,
                                 Milliseconds readyWait) {
  if (recordPath_.empty()) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vantrel-devsim-record-XXXXXX").string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
      failure_ = std::string("mkstemp: ") + std::strerror(errno);
      return false;
    }
    close(fd);
    recordPath_ = pattern;
  } else {
    // A restart begins a new record.
    std::ofstream(recordPath_, std::ios::trunc);
  }
  std::vector<std::string> args = extraArgs;
  args.push_back("--record");
  args.push_back(recordPath_);
  return Start(address, args, readyWait);
}

std::vector<ReceivedRequest> DevsimRunner::Received() const {
  std::vector<ReceivedRequest> entries;
  std::string error;
  if (recordPath_.empty()) {
    ADD_FAILURE() << "Received() without StartRecorded()";
    return {};
  }
  if (!ReadDevsimRecord(recordPath_, &entries, &error)) {
    ADD_FAILURE() << "devsim record: " << error;
    return {};
  }
  return entries;
}

std::vector<std::string> DevsimRunner::ReceivedTcp() const {
  std::vector<std::string> requests;
  for (const ReceivedRequest& entry : Received()) {
    if (entry.kind == ReceivedRequest::Kind::kTcp) {
      requests.push_back(entry.bytes);
    }
  }
  return requests;
}

bool DevsimRunner::Start(const std::string& address, const std::vector<std::string>& extraArgs,
                         Milliseconds readyWait) {
  std::vector<std::string> args = {"--address", address};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  if (!Spawn(args)) {
    return false;
  }
  const std::string readyLine = "vantrel-devsim: listening on " + address + ":9998 (udp 30718)\n";
  bool ready = false;
  bool closed = false;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    outputChanged_.wait_for(lock, readyWait, [&] {
      ready = stdout_.find(readyLine) != std::string::npos;
      closed = outputClosed_;
      return ready || closed;
    });
  }
  if (ready) {
    return true;
  }
  if (closed && WaitForExit(readyWait)) {
    failure_ = "vantrel-devsim ended with status " + std::to_string(exitStatus_) +
               " before it was ready; stderr: " + Stderr();
  } else {
    Stop();
    failure_ = "vantrel-devsim was not ready after " + std::to_string(readyWait.count()) +
               " ms; stderr: " + Stderr();
  }
  return false;
}

int DevsimRunner::RunToExit(const std::vector<std::string>& args, Milliseconds wait) {
  if (!Spawn(args)) {
    return -1;
  }
  if (WaitForExit(wait)) {
    JoinCollector();  // all its output is read once the pipes close
    return exitStatus_;
  }
  kill(pid_, SIGKILL);
  WaitForExit(std::chrono::seconds(10));
  failure_ = "vantrel-devsim did not end within " + std::to_string(wait.count()) + " ms";
  return -1;
}

int DevsimRunner::Stop(Milliseconds stopWait) {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    if (!WaitForExit(stopWait)) {
      failure_ = "vantrel-devsim did not stop within " + std::to_string(stopWait.count()) +
                 " ms of SIGTERM; killed";
      kill(pid_, SIGKILL);
      WaitForExit(std::chrono::seconds(10));
    }
  }
  JoinCollector();
  return exitStatus_;
}

std::string DevsimRunner::Stdout() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return stdout_;
}

std::string DevsimRunner::Stderr() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return stderr_;
}

bool DevsimRunner::WaitForStdout(const std::string& text, Milliseconds wait) {
  return WaitForText(stdout_, text, wait);
}

bool DevsimRunner::WaitForStderr(const std::string& text, Milliseconds wait) {
  return WaitForText(stderr_, text, wait);
}

// stream is stdout_ or stderr_, read only under the mutex.
bool DevsimRunner::WaitForText(const std::string& stream, const std::string& text,
                               Milliseconds wait) {
  std::unique_lock<std::mutex> lock(mutex_);
  outputChanged_.wait_for(lock, wait,
                          [&] { return stream.find(text) != std::string::npos || outputClosed_; });
  return stream.find(text) != std::string::npos;
}

bool DevsimRunner::Spawn(const std::vector<std::string>& args) {
  Stop();
  failure_.clear();
  exitStatus_ = -1;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stdout_.clear();
    stderr_.clear();
    outputClosed_ = false;
  }

  int outPipe[2];
  int errPipe[2];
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
  for (std::string& arg : argvText) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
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
  close(outPipe[1]);
  close(errPipe[1]);
  if (spawnError != 0) {
    failure_ = "cannot start " + argvText[0] + ": " + std::strerror(spawnError);
    close(outPipe[0]);
    close(errPipe[0]);
    return false;
  }
  pid_ = pid;
  collector_ = std::thread([this, out = outPipe[0], err = errPipe[0]] { Collect(out, err); });
  return true;
}

// Reads both pipes until the child has closed them (it ended).
void DevsimRunner::Collect(int outFd, int errFd) {
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  int open = 2;
  char buffer[4096];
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
      std::lock_guard<std::mutex> lock(mutex_);
      (i == 0 ? stdout_ : stderr_).append(buffer, static_cast<std::size_t>(n));
      outputChanged_.notify_all();
    }
  }
  for (const pollfd& p : fds) {
    if (p.fd >= 0) {
      close(p.fd);
    }
  }
  std::lock_guard<std::mutex> lock(mutex_);
  outputClosed_ = true;
  outputChanged_.notify_all();
}

bool DevsimRunner::WaitForExit(Milliseconds wait) {
  if (pid_ <= 0) {
    return true;
  }
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (true) {
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_ || (r < 0 && errno != EINTR)) {
      exitStatus_ = r == pid_ ? StatusFromWait(status) : -1;
      pid_ = -1;
      return true;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void DevsimRunner::JoinCollector() {
  if (collector_.joinable()) {
    collector_.join();
  }
}

}  // namespace vantrel::testing
