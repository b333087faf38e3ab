// The window's worker threads: waited for at the end, and let go of when
// one outlives the wait, safely.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>

#include "ui/window/worker_threads.h"

namespace vantrel::ui {
namespace {

using namespace std::chrono_literals;

TEST(WorkerThreads, WaitForAllSeesEveryWorkerEnd) {
  WorkerThreads workers;
  std::atomic<int> ran{0};
  for (int i = 0; i < 5; ++i) {
    workers.Start([&ran] { ++ran; });
  }
  EXPECT_TRUE(workers.WaitForAll(10s));
  EXPECT_EQ(ran, 5);
  EXPECT_EQ(workers.Running(), 0);
}

TEST(WorkerThreads, AWorkerThatOutlivesTheWaitEndsByItselfLater) {
  auto release = std::make_shared<std::promise<void>>();
  std::shared_future<void> released = release->get_future().share();
  auto finished = std::make_shared<std::promise<void>>();
  std::future<void> done = finished->get_future();
  {
    WorkerThreads workers;
    workers.Start([released, finished] {
      released.wait();
      finished->set_value();
    });
    EXPECT_FALSE(workers.WaitForAll(20ms));
    EXPECT_EQ(workers.Running(), 1);
  }  // gone while its worker still runs
  release->set_value();
  EXPECT_EQ(done.wait_for(10s), std::future_status::ready);
}

}  // namespace
}  // namespace vantrel::ui
