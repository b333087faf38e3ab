// The worker threads a window starts, one per operation. At the window's end
// they are waited for, up to a limit; a worker still running then (a device
// that keeps trickling data) is left to end by itself. That is safe because
// workers hold only shared state of their own, never the window.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vantrel::ui {

class WorkerThreads {
 public:
  WorkerThreads();
  ~WorkerThreads();  // waits as WaitForAll(kExitWait) does
  WorkerThreads(const WorkerThreads&) = delete;
  WorkerThreads& operator=(const WorkerThreads&) = delete;

  // The longest wait at the end: one connect wait plus one receive time-out,
  // the longest a link step blocks.
  static constexpr std::chrono::milliseconds kExitWait{8500};

  void Start(std::function<void()> body);
  int Running() const;

  // Waits until every worker has ended or the limit has passed, then joins
  // the ended ones and detaches the rest. Returns true when all had ended.
  bool WaitForAll(std::chrono::milliseconds limit);

 private:
  struct Shared {
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;
  };
  struct Worker {
    std::thread thread;
    std::shared_ptr<bool> done;  // guarded by Shared::mutex
  };
  void JoinEnded();

  std::shared_ptr<Shared> shared_;
  std::vector<Worker> workers_;
};

}  // namespace vantrel::ui
