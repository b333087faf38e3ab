/*
 * Drives a child process for a test: a start ends the run before it, spawns the child and lets a
 * collector thread append its two output streams to strings that waiting calls search. Those
 * strings and the closed flag are shared under one mutex, and the collector wakes waiters through
 * a condition variable. The collector must be joined before the next start or destruction, and
 * never with the mutex held, since it takes that mutex to finish. Recorded requests go another
 * way, through a file that is parsed anew on each read.
 */
#include "devsim_runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace vantrel::testing {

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
  // An entry is a header line followed by exactly the number of raw bytes it gives, with nothing
  // between entries. For "TCP 5", a newline and "hello", lineEnd is 5, the 11 - 5 - 1 = 5 bytes
  // left suffice, and at moves to 11, which ends the loop. An empty file gives no entries and
  // true.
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
    // The missing line end is tested first, as the subtraction means nothing for npos. A header of
    // 4 characters has no digits, and an end short of the header's end means other text after the
    // number.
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
  // Stop also joins the collector; destroying a thread that is still joinable would terminate the
  // test program.
  Stop();
  if (!recordPath_.empty()) {
    std::remove(recordPath_.c_str());
  }
}

namespace {

// A path in the temporary folder that no other runner, in this process or
// another, has taken: created empty here.
bool NewRecordPath(std::string* path) {
  static std::atomic<unsigned> counter{0};
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The clock value tells processes apart, the counter runners of this process that read the
    // same value. It also moves on after a taken name.
    const std::filesystem::path candidate =
        std::filesystem::temp_directory_path() /
        ("vantrel-devsim-record-" + std::to_string(now) + "-" + std::to_string(counter++));
    std::error_code error;
    if (!std::filesystem::exists(candidate, error)) {
      std::ofstream(candidate, std::ios::binary);
      *path = candidate.string();
      return true;
    }
  }
  return false;
}

}  // namespace

bool DevsimRunner::StartRecorded(const std::string& address,
                                 const std::vector<std::string>& extraArgs,
                                 Milliseconds readyWait) {
  if (recordPath_.empty()) {
    if (!NewRecordPath(&recordPath_)) {
      failure_ = "cannot make a record file in the temporary folder";
      return false;
    }
  } else {
    // A restart begins a new record.
    std::ofstream(recordPath_, std::ios::binary | std::ios::trunc);
  }
  std::vector<std::string> args = extraArgs;
  args.push_back("--record");
  args.push_back(recordPath_);
  return Start(address, args, readyWait);
}

bool DevsimRunner::Start(const std::string& address, const std::vector<std::string>& extraArgs,
                         Milliseconds readyWait) {
  std::vector<std::string> args = {"--address", address};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  if (!Spawn(args)) {
    return false;
  }
  // The ports follow (9998 and 30718 unless --port or --udp-port says).
  const std::string readyStart = "vantrel-devsim: listening on " + address + ":";
  bool ready = false;
  bool closed = false;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // The line counts only once its newline is there, since a pipe may deliver it in pieces.
    outputChanged_.wait_for(lock, readyWait, [&] {
      const std::size_t at = stdout_.find(readyStart);
      ready = at != std::string::npos && stdout_.find('\n', at) != std::string::npos;
      closed = outputClosed_;
      return ready || closed;
    });
  }
  if (ready) {
    return true;
  }
  // The pipes can close shortly before the child can be waited for, hence a second wait.
  if (closed && WaitForExit(readyWait)) {
    failure_ = "vantrel-devsim ended with status " + std::to_string(exitStatus_) +
               " before it was ready; stderr: " + Stderr();
  } else {
    // The lock is released by now: Stop joins the collector, which needs the mutex for its last
    // output. The message is set after Stop, which may write its own, and Stderr() is complete by
    // then.
    Stop();
    failure_ = "vantrel-devsim was not ready after " + std::to_string(readyWait.count()) +
               " ms; stderr: " + Stderr();
  }
  return false;
}

std::vector<ReceivedRequest> DevsimRunner::Received() const {
  std::vector<ReceivedRequest> entries;
  std::string error;
  if (recordPath_.empty()) {
    ADD_FAILURE() << "Received() without StartRecorded()";
    return {};
  }
  // A bad entry discards the good ones before it too, so a test does not compare part of a record.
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

int DevsimRunner::RunToExit(const std::vector<std::string>& args, Milliseconds wait) {
  if (!Spawn(args)) {
    return -1;
  }
  if (WaitForExit(wait)) {
    JoinCollector();  // all its output is read once the pipes close
    return exitStatus_;
  }
  // The caller gets -1 although exitStatus_ takes the killed child's status. The collector is left
  // for the next Stop to join.
  Kill();
  WaitForExit(std::chrono::seconds(10));
  failure_ = "vantrel-devsim did not end within " + std::to_string(wait.count()) + " ms";
  return -1;
}

int DevsimRunner::Wait(Milliseconds wait) {
  if (!WaitForExit(wait)) {
    return -1;
  }
  JoinCollector();  // all its output is read once the pipes close
  return exitStatus_;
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
  // Joined even when no process is left: Start may have seen the child's exit without joining.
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
  // The search covers all output since the start, so text printed before the call is found at
  // once. Closed output ends the wait early, and the search after it tells which of the two
  // happened.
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
  // Spawn calls this after Stop has joined the old collector, so no late output lands in the
  // cleared strings. A closed flag left set would end new waits at once.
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
