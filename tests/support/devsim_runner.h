// Runs the built simulated device (vantrel-devsim) as a child process for a
// test: starts it, waits for its ready line, collects its output, stops it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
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
  // as {"prlimit", "--nofile=16", "--"} (looked up in PATH); not on Windows,
  // whose stop request goes to the process started.
  explicit DevsimRunner(std::string program = VANTREL_DEVSIM_PATH,
                        std::vector<std::string> launcher = {})
      : program_(std::move(program)), launcher_(std::move(launcher)) {}
  ~DevsimRunner();  // stops a simulator that still runs
  DevsimRunner(const DevsimRunner&) = delete;
  DevsimRunner& operator=(const DevsimRunner&) = delete;

  // Starts the simulator with "--address address" and the extra arguments,
  // and waits up to readyWait for its line "vantrel-devsim: listening on
  // address:9998 (udp 30718)" (other ports when the arguments give them).
  // True once it is ready. False when it ended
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

  // The file the program's standard input reads from the next start on;
  // empty (the default): the null device.
  void SetInputFile(const std::string& path) { inputPath_ = path; }

  // Runs the simulator with exactly these arguments and waits up to `wait`
  // for it to end by itself. Returns its exit status, or -1 when it did not
  // end in time (it is then killed).
  int RunToExit(const std::vector<std::string>& args, Milliseconds wait = std::chrono::seconds(10));

  // Asks it to stop (SIGTERM; on Windows its stop event) and waits up to
  // stopWait for the exit (then kills it). Returns the exit status; again
  // the same status when already stopped.
  int Stop(Milliseconds stopWait = std::chrono::seconds(10));

  // Starts the program with exactly these arguments and returns at once.
  // False with failure() when it cannot be started.
  bool Launch(const std::vector<std::string>& args) { return Spawn(args); }

  // Sends what Ctrl+C at its console sends: SIGINT on POSIX. On Windows
  // this test attaches to the program's console and sends CTRL_C_EVENT to
  // every process on it, itself ignoring Ctrl+C from then on (Wine sends
  // no event to a single process group). False with failure() when the
  // event cannot be sent.
  bool Interrupt();

  // Waits up to `wait` for the program to end by itself. Returns its exit
  // status, or -1 while it still runs.
  int Wait(Milliseconds wait);

  bool running() const { return process_ != kNoProcess; }
  // The OS's id of the process last started (its pid); 0 before any start.
  unsigned long processId() const { return processId_; }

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
  // The OS's part (devsim_runner_posix.cpp, devsim_runner_win32.cpp).
  using Process = std::intptr_t;  // a pid, or a process handle
  static constexpr Process kNoProcess = -1;
  bool Spawn(const std::vector<std::string>& args);
  void AskToStop();
  void Kill();
  // True once it has ended (exitStatus_ set, process_ released), false
  // when the wait ran out.
  bool WaitForExit(Milliseconds wait);

  // Appends output to stdout_ (isStdout) or stderr_ as the collector reads it.
  void AddOutput(bool isStdout, const char* bytes, std::size_t size);
  void OutputClosed();
  bool WaitForText(const std::string& stream, const std::string& text, Milliseconds wait);
  void ResetOutput();
  void JoinCollector();

  std::string program_;
  std::vector<std::string> launcher_;
  std::string inputPath_;
  std::string recordPath_;
  Process process_ = kNoProcess;
  unsigned long processId_ = 0;  // on Windows it names the simulator's stop event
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
