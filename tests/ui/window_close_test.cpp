// The window's process ends as soon as its window closes, even while a
// connect still waits for a device that never answers.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "devsim_runner.h"
#include "hostnet/adapters.h"
#include "sanitizers.h"
#include "test_addresses.h"

namespace vantrel::ui {
namespace {

using namespace std::chrono_literals;

TEST(WindowProcess, EndsWithinASecondOfACloseDuringASilentConnect) {
  hostnet::AdapterList adapters;
  hostnet::EnumerateAdapters(adapters);
  if (adapters.count <= 0) {
    GTEST_SKIP() << "no network adapter on this machine: the window never shows";
  }
  const std::string address = TestAddress(kCloseDuringSilentConnect);
  vantrel::testing::DevsimRunner device;
  ASSERT_TRUE(device.StartRecorded(address, {"--fault", "silent"})) << device.failure();

  // The window closes 2 s after its start; the device holds the GETPARAM
  // unanswered, so the connect would wait 5 s for the reply.
  std::vector<std::string> launcher = {"env", "QT_QPA_PLATFORM=offscreen",
                                       "VANTREL_TEST_CLOSE_AFTER_MS=2000",
                                       "LD_PRELOAD=" VANTREL_CLOSE_WINDOW_HELPER};
  if (kUnderSanitizer) {
    // The helper is instrumented too; the program's sanitizer runtime is
    // loaded after it, which is fine for this one process.
    const char* options = std::getenv("ASAN_OPTIONS");
    launcher.push_back(std::string("ASAN_OPTIONS=") + (options != nullptr ? options : "") +
                       ":verify_asan_link_order=0");
  }
  vantrel::testing::DevsimRunner window(VANTREL_APP_PATH, launcher);
  ASSERT_TRUE(window.Launch({"-a" + address})) << window.failure();

  ASSERT_TRUE(window.WaitForStderr("close-window-helper: closing\n", 20s)) << window.Stderr();
  const auto closed = std::chrono::steady_clock::now();
  const int status = window.Wait(5s);
  const auto ended = std::chrono::steady_clock::now();
  const std::string err = window.Stderr();

  EXPECT_EQ(status, 0) << err;
  EXPECT_LT(ended - closed, 1s)
      << std::chrono::duration_cast<std::chrono::milliseconds>(ended - closed).count() << " ms";
  // The connect was waiting for the reply when the window closed.
  EXPECT_EQ(device.ReceivedTcp(), std::vector<std::string>{"GETPARAM\r\n"});
}

}  // namespace
}  // namespace vantrel::ui
