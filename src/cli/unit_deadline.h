// The deadline of one unit's command. A unit that trickles its replies, each
// byte inside the receive time-out, would otherwise hold a batch for as long
// as it likes: once the deadline passes, the socket of the link in use is
// shut down (its reads end at once), the operation counts as failed, and no
// further operation starts.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "link/current_socket.h"

namespace vantrel::cli {

class UnitDeadline {
 public:
  // Starts the watch; the deadline is `limit` from now. The calling thread's
  // links (CliLink) are watched until the object is destroyed.
  explicit UnitDeadline(std::chrono::milliseconds limit);
  ~UnitDeadline();
  UnitDeadline(const UnitDeadline&) = delete;
  UnitDeadline& operator=(const UnitDeadline&) = delete;

  // Moves the deadline on (the log fetch, once it knows its size).
  void Extend(std::chrono::milliseconds more);
  bool Passed() const;
  // Whether a socket was shut down for the deadline: whatever the
  // operation then read is not to be trusted.
  bool Interrupted() const;
  // The whole time allowed, extensions included, in whole seconds.
  long long AllowedSeconds() const;

  // The watch of the calling thread's unit, or null.
  static UnitDeadline* Current();

  // A link of this thread begins or ends using its socket record.
  void Attach(link::CurrentSocket* socket);
  void Detach(link::CurrentSocket* socket);

 private:
  void Watch();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point deadline_;
  link::CurrentSocket* socket_ = nullptr;
  bool passed_ = false;
  bool interrupted_ = false;
  bool done_ = false;
  UnitDeadline* outer_ = nullptr;  // the thread's watch before this one
  std::thread watcher_;
};

}  // namespace vantrel::cli
