// The application's start when the socket library cannot be started: no
// window, a line on stderr and a failing exit status.
#include <gtest/gtest.h>

#include <string>

#include "ui/vantrel_app.h"

namespace vantrel::ui {
namespace {

TEST(AppStart, SocketLibraryFailureEndsWithoutAWindowAndFails) {
  CVantrelApp::Hooks hooks;
  int starts = 0;
  hooks.startSocketLibrary = [&starts] {
    ++starts;
    return false;
  };
  bool windowCreated = false;
  hooks.windowCreated = [&windowCreated](CVantrelDlg&) { windowCreated = true; };
  char program[] = "vantrel";
  char address[] = "-a127.0.0.1";
  char* argv[] = {program, address, nullptr};
  int argc = 2;

  ::testing::internal::CaptureStderr();
  const int status = CVantrelApp().Run(argc, argv, hooks);
  const std::string err = ::testing::internal::GetCapturedStderr();

  EXPECT_EQ(status, 1);
  EXPECT_EQ(err, "vantrel: the socket library cannot be started\n");
  EXPECT_EQ(starts, 1);
  EXPECT_FALSE(windowCreated);
}

}  // namespace
}  // namespace vantrel::ui
