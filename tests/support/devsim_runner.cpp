#include "devsim_runner.h"

namespace vantrel::testing {

DevsimRunner::~DevsimRunner() {
  Stop();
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
  Kill();
  WaitForExit(std::chrono::seconds(10));
  failure_ = "vantrel-devsim did not end within " + std::to_string(wait.count()) + " ms";
  return -1;
}

int DevsimRunner::Stop(Milliseconds stopWait) {
  if (process_ != kNoProcess) {
    AskToStop();
    if (!WaitForExit(stopWait)) {
      failure_ = "vantrel-devsim did not stop within " + std::to_string(stopWait.count()) +
                 " ms of the stop request; killed";
      Kill();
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

void DevsimRunner::AddOutput(bool isStdout, const char* bytes, std::size_t size) {
  std::lock_guard<std::mutex> lock(mutex_);
  (isStdout ? stdout_ : stderr_).append(bytes, size);
  outputChanged_.notify_all();
}

void DevsimRunner::OutputClosed() {
  std::lock_guard<std::mutex> lock(mutex_);
  outputClosed_ = true;
  outputChanged_.notify_all();
}

void DevsimRunner::ResetOutput() {
  std::lock_guard<std::mutex> lock(mutex_);
  stdout_.clear();
  stderr_.clear();
  outputClosed_ = false;
}

void DevsimRunner::JoinCollector() {
  if (collector_.joinable()) {
    collector_.join();
  }
}

}  // namespace vantrel::testing
