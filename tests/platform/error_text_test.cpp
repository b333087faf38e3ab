#include "platform/error_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

namespace vantrel::platform {
namespace {

// The C library's own texts, the same in glibc and in the Windows C runtime.
TEST(ErrorText, GivesTheCLibrarysText) {
  EXPECT_EQ(ErrorText(ENOENT), "No such file or directory");
  EXPECT_EQ(ErrorText(EACCES), "Permission denied");
  EXPECT_EQ(ErrorText(ENOSPC), "No space left on device");
}

// A number no C library knows still gets a text, never an empty one.
TEST(ErrorText, UnknownNumberGetsAText) {
  EXPECT_FALSE(ErrorText(987654).empty());
}

// Threads asking at once for different numbers each get their own text.
TEST(ErrorText, ThreadsGetTheirOwnTexts) {
  const int errors[] = {ENOENT, EACCES};
  const std::string expected[] = {"No such file or directory", "Permission denied"};
  std::vector<int> wrong(8, 0);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < wrong.size(); ++i) {
    threads.emplace_back([&, i] {
      for (int round = 0; round < 2000; ++round) {
        wrong[i] += ErrorText(errors[i % 2]) != expected[i % 2];
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  for (std::size_t i = 0; i < wrong.size(); ++i) {
    EXPECT_EQ(wrong[i], 0) << "thread " << i;
  }
}

}  // namespace
}  // namespace vantrel::platform
