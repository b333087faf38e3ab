// The stop request of SIGINT and SIGTERM, as a self-pipe: every wait of the
// simulator polls its read end, so a stop ends sleeps and silent waits at once.
#pragma once

namespace vantrel::devsim {

class StopSignal {
 public:
  // Creates the pipe and installs the handlers. False (with errno) on failure.
  bool Install();

  // The descriptor that becomes readable, and stays so, once a stop is asked.
  int fd() const { return readFd_; }

  bool stopping() const;

  // Sleeps ms milliseconds. False when a stop cut the sleep short.
  bool Sleep(int ms) const;

 private:
  int readFd_ = -1;
};

}  // namespace vantrel::devsim
