/*
 * Runs each body on its own thread; the worker reports its end by flag, counter and condition
 * variable under one mutex. Start joins the workers that have ended, and WaitForAll empties the
 * list. The mutex does not cover workers_, so both need the same calling thread.
 */
#include "ui/window/worker_threads.h"

#include <utility>

namespace vantrel::ui {

WorkerThreads::WorkerThreads() : shared_(std::make_shared<Shared>()) {}

WorkerThreads::~WorkerThreads() {
  WaitForAll(kExitWait);
}

void WorkerThreads::Start(std::function<void()> body) {
  JoinEnded();
  auto done = std::make_shared<bool>(false);
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    // Counted before the thread exists, so a wait right after Start cannot see 0.
    ++shared_->running;
  }
  // The thread captures this copy, not the object, because a detached worker may outlive it.
  std::shared_ptr<Shared> shared = shared_;
  std::thread thread([shared, done, body = std::move(body)] {
    body();
    std::lock_guard<std::mutex> lock(shared->mutex);
    *done = true;
    --shared->running;
    shared->ended.notify_all();
  });
  workers_.push_back(Worker{std::move(thread), std::move(done)});
}

int WorkerThreads::Running() const {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  return shared_->running;
}

void WorkerThreads::JoinEnded() {
  std::vector<Worker> stillRunning;
  for (Worker& worker : workers_) {
    bool done;
    {
      std::lock_guard<std::mutex> lock(shared_->mutex);
      done = *worker.done;
    }
    if (done) {
      worker.thread.join();
    } else {
      stillRunning.push_back(std::move(worker));
    }
  }
  workers_ = std::move(stillRunning);
}

bool WorkerThreads::WaitForAll(std::chrono::milliseconds limit) {
  if (workers_.empty()) {
    return true;  // none started, or all let go by an earlier wait
  }
  bool allEnded;
  {
    std::unique_lock<std::mutex> lock(shared_->mutex);
    allEnded = shared_->ended.wait_for(lock, limit, [this] { return shared_->running == 0; });
  }
  JoinEnded();
  // Destroying a joinable std::thread ends the program, so the late ones are detached.
  for (Worker& worker : workers_) {
    worker.thread.detach();
  }
  workers_.clear();
  return allEnded;
}

}  // namespace vantrel::ui
