// The stop request: SIGINT and SIGTERM on POSIX; Ctrl+C, Ctrl+Break, the
// console's close and the stop event "Local\vantrel-devsim-stop-<process id>"
// on Windows. Every wait of the simulator includes handle(), so a stop ends
// sleeps and silent waits at once.
#pragma once

#include <string>

#include "platform/socket.h"

namespace vantrel::devsim {

class StopSignal {
 public:
  StopSignal() = default;
  ~StopSignal();  // NOLINT(performance-trivially-destructible): empty where nothing is owed
  StopSignal(const StopSignal&) = delete;
  StopSignal& operator=(const StopSignal&) = delete;

  // Sets up the handle and installs the handlers. False on failure, with
  // the reason in *error.
  bool Install(std::string* error);

  // Becomes readable, and stays so, once a stop is asked.
  platform::SocketHandle handle() const { return handle_; }

  bool stopping() const;

  // Sleeps ms milliseconds. False when a stop cut the sleep short.
  bool Sleep(int ms) const;

 private:
  platform::SocketHandle handle_ = platform::kInvalidSocket;
};

}  // namespace vantrel::devsim
