// A log's runs of text handed to a thread of their own, which makes and
// writes their lines while the next run arrives.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vantrel::cli {

class LogWritePipe {
 public:
  // write: makes and writes one run's lines; false when a write failed, with
  // errno (on the writing thread) telling why.
  explicit LogWritePipe(std::function<bool(std::string_view run)> write);
  ~LogWritePipe();
  LogWritePipe(const LogWritePipe&) = delete;
  LogWritePipe& operator=(const LogWritePipe&) = delete;

  // Copies the run for the writing thread, waiting while kWaiting runs wait
  // already (so memory stays bounded). False once a write failed: the rest
  // is not written.
  bool Take(std::string_view run);

  // Waits until every run taken is written. False when a write failed, with
  // its errno in *error.
  bool Finish(int* error);

 private:
  static constexpr std::size_t kWaiting = 2;

  void Write();

  std::function<bool(std::string_view)> write_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> waiting_;
  std::vector<std::string> spare_;  // written runs' buffers, used again
  bool closing_ = false;
  bool failed_ = false;
  int error_ = 0;
  std::thread thread_;
};

}  // namespace vantrel::cli
