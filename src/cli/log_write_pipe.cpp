/*
 * Passes runs of text from the caller to one writing thread through a bounded queue. Take copies a
 * run into waiting_, Write removes runs in order and calls write_ with the lock released, and
 * Finish closes the queue and joins. One mutex guards the queue, the spare buffers and the flags,
 * and one condition variable wakes both sides.
 */
#include "cli/log_write_pipe.h"

#include <cerrno>
#include <utility>

namespace vantrel::cli {

LogWritePipe::LogWritePipe(std::function<bool(std::string_view run)> write)
    : write_(std::move(write)), thread_([this] { Write(); }) {}

LogWritePipe::~LogWritePipe() {
  int unused = 0;
  Finish(&unused);
}

bool LogWritePipe::Take(std::string_view run) {
  std::string copy;
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return waiting_.size() < kWaiting || failed_; });
    if (failed_) {
      return false;
    }
    if (!spare_.empty()) {
      copy = std::move(spare_.back());
      spare_.pop_back();
    }
  }
  // Copied outside the lock: the writing thread takes its next run meanwhile.
  copy.assign(run);
  {
    std::lock_guard lock(mutex_);
    if (failed_) {
      return false;  // a write failed meanwhile: nothing more is written
    }
    waiting_.push_back(std::move(copy));
  }
  changed_.notify_all();
  return true;
}

bool LogWritePipe::Finish(int* error) {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  changed_.notify_all();
  // The destructor calls Finish again, and by then a joined thread is no longer joinable.
  if (thread_.joinable()) {
    thread_.join();
  }
  *error = error_;
  return !failed_;
}

void LogWritePipe::Write() {
  for (;;) {
    std::string run;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return !waiting_.empty() || closing_; });
      // Closing alone does not end the loop: runs still waiting are written first.
      if (waiting_.empty()) {
        return;
      }
      run = std::move(waiting_.front());
      waiting_.pop_front();
    }
    changed_.notify_all();
    errno = 0;
    const bool written = write_(run);
    // EIO stands in when write_ fails without setting errno.
    const int error = errno != 0 ? errno : EIO;
    {
      std::lock_guard lock(mutex_);
      if (!written) {
        failed_ = true;
        error_ = error;
        waiting_.clear();
      }
      spare_.push_back(std::move(run));
    }
    changed_.notify_all();
  }
}

}  // namespace vantrel::cli
