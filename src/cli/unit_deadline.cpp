#include "cli/unit_deadline.h"

namespace vantrel::cli {

namespace {

thread_local UnitDeadline* currentDeadline = nullptr;

// How often the watch tries again to end a connection that was still
// connecting when the deadline passed.
constexpr std::chrono::milliseconds kRetry{50};

}  // namespace

UnitDeadline::UnitDeadline(std::chrono::milliseconds limit)
    : start_(std::chrono::steady_clock::now()), deadline_(start_ + limit) {
  outer_ = currentDeadline;
  currentDeadline = this;
  watcher_ = std::thread([this] { Watch(); });
}

UnitDeadline::~UnitDeadline() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
  }
  wake_.notify_all();
  watcher_.join();
  currentDeadline = outer_;
}

void UnitDeadline::Extend(std::chrono::milliseconds more) {
  std::lock_guard<std::mutex> lock(mutex_);
  deadline_ += more;
}

bool UnitDeadline::Passed() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return passed_;
}

bool UnitDeadline::Interrupted() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return interrupted_;
}

long long UnitDeadline::AllowedSeconds() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::chrono::duration_cast<std::chrono::seconds>(deadline_ - start_).count();
}

UnitDeadline* UnitDeadline::Current() {
  return currentDeadline;
}

void UnitDeadline::Attach(link::CurrentSocket* socket) {
  std::lock_guard<std::mutex> lock(mutex_);
  socket_ = socket;
}

void UnitDeadline::Detach(link::CurrentSocket* socket) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (socket_ == socket) {
    socket_ = nullptr;
  }
}

void UnitDeadline::Watch() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!done_) {
    if (!passed_) {
      // Extend() may move the deadline while this waits: look again.
      const auto deadline = deadline_;
      if (wake_.wait_until(lock, deadline, [&] { return done_ || deadline_ != deadline; })) {
        continue;
      }
      passed_ = true;
    }
    // Again and again: a socket still connecting is not ended by a
    // shutdown, and the next operation's socket is a new one.
    if (socket_ != nullptr && socket_->ShutDownHeldSocket()) {
      interrupted_ = true;
    }
    wake_.wait_for(lock, kRetry, [&] { return done_; });
  }
}

}  // namespace vantrel::cli
