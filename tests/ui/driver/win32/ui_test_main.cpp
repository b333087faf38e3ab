// The UI tests run the real Win32 window on the thread that runs the tests,
// its messages pumped by the driver; under Wine on a virtual X display.
#include <gtest/gtest.h>

#include <windows.h>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // A test that crashes ends its process with the failure, not a box that
  // waits for an answer.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  return RUN_ALL_TESTS();
}
