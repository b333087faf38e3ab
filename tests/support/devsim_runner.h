// Runs the built simulated device (vantrel-devsim) as a child process for a
// test: starts it, waits for its ready line, collects its output, stops it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vantrel::testing {

// One entry of the simulator's record (--record FILE): a TCP request or a
// clock-set datagram, with its bytes exactly as received.
struct ReceivedRequest {
  enum class Kind { kTcp, kUdp };
  Kind kind = Kind::kTcp;
  std::string bytes;

  bool operator==(const ReceivedRequest&) const = default;
};
void PrintTo(const ReceivedRequest& entry, std::ostream* os);

// Reads a record file back. False with *error set when the file cannot be
// read or an entry is malformed (the entries before it are in *out).
bool ReadDevsimRecord(const std::string& path, std::vector<ReceivedRequest>* out,
                      std::string* error);

class DevsimRunner {
 public:
  using Milliseconds = std::chrono::milliseconds;

  // program: the simulator by default; the window's process tests run the
  // window the same way. launcher: a command the program runs under, such
  // as {"prlimit", "--nofile=16", "--"} (looked up in PATH).
  explicit DevsimRunner(std::string program = VANTREL_DEVSIM_PATH,
                        std::vector<std::string> launcher = {})
      : program_(std::move(program)), launcher_(std::move(launcher)) {}
  ~DevsimRunner();  // stops a simulator that still runs
  DevsimRunner(const DevsimRunner&) = delete;
  DevsimRunner& operator=(const DevsimRunner&) = delete;

  // Starts the simulator with "--address address" and the extra arguments,
  // and waits up to readyWait for its line "vantrel-devsim: listening on
  // address:9998 (udp 30718)". True once it is ready. False when it ended
  // first (exitStatus() tells how) or was not ready in time (it is then
  // stopped); failure() says what happened, with its stderr.
  bool Start(const std::string& address, const std::vector<std::string>& extraArgs = {},
             Milliseconds readyWait = std::chrono::seconds(10));

  // Start with "--record" to a fresh file of this runner's own (removed when
  // the runner is destroyed); Received() then reads what the device got.
  bool StartRecorded(const std::string& address, const std::vector<std::string>& extraArgs = {},
                     Milliseconds readyWait = std::chrono::seconds(10));

  // Every request received since StartRecorded, in order of arrival. A test
  // failure (with an empty result) when the record cannot be read.
  std::vector<ReceivedRequest> Received() const;
  // Only the TCP requests' bytes, in order.
  std::vector<std::string> ReceivedTcp() const;

  // Runs the simulator with exactly these arguments and waits up to `wait`
  // for it to end by itself. Returns its exit status, or -1 when it did not
  // end in time (it is then killed).
  int RunToExit(const std::vector<std::string>& args, Milliseconds wait = std::chrono::seconds(10));

  // Sends SIGTERM and waits up to stopWait for the exit (then SIGKILL).
  // Returns the exit status; again the same status when already stopped.
  int Stop(Milliseconds stopWait = std::chrono::seconds(10));

  bool running() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // The exit code; 128 + the signal number when a signal ended it; -1 while
  // running or before any start.
  int exitStatus() const { return exitStatus_; }

  // All that the simulator has written so far.
  std::string Stdout() const;
  std::string Stderr() const;

  // Waits until its stdout (stderr) holds text: a line it prints for an
  // event. False when the wait runs out or the simulator has ended without it.
  bool WaitForStdout(const std::string& text, Milliseconds wait = std::chrono::seconds(5));
  bool WaitForStderr(const std::string& text, Milliseconds wait = std::chrono::seconds(5));

  const std::string& failure() const { return failure_; }

 private:
  bool Spawn(const std::vector<std::string>& args);
  void Collect(int outFd, int errFd);
  bool WaitForText(const std::string& stream, const std::string& text, Milliseconds wait);
  bool WaitForExit(Milliseconds wait);
  void JoinCollector();

  std::string program_;
  std::vector<std::string> launcher_;
  std::string recordPath_;
  pid_t pid_ = -1;
  int exitStatus_ = -1;
  std::string failure_;
  std::thread collector_;
  mutable std::mutex mutex_;
  std::condition_variable outputChanged_;
  std::string stdout_;
  std::string stderr_;
  bool outputClosed_ = false;
};

}  // namespace vantrel::testing
