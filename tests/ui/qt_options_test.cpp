// The window's own process: its command line is the start options', and
// every argument but -a and -n is ignored, Qt's own options included. Qt
// would abort on an unknown platform plugin and read a style sheet file.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "devsim_runner.h"
#include "test_addresses.h"

namespace vantrel::ui {
namespace {

TEST(WindowCommandLine, QtOptionsAreIgnoredAndTheWindowStarts) {
  const std::string address = TestAddress(kQtOptionsIgnored);
  vantrel::testing::DevsimRunner device;
  ASSERT_TRUE(device.Start(address)) << device.failure();
  const std::string picture = VANTREL_UI_TEST_OUTPUT_DIR "/qt_options_ignored.png";
  std::remove(picture.c_str());

  // The demo's screenshot mode ends the window by itself once it has
  // connected, and shows message boxes on the standard error stream.
  vantrel::testing::DevsimRunner window(VANTREL_APP_PATH);
  const int status =
      window.RunToExit({"--screenshot=" + picture, "-a" + address, "-platform", "nosuch",
                        "-stylesheet", "missing.qss", "-qwindowtitle", "other"},
                       std::chrono::seconds(60));
  const std::string err = window.Stderr();
  EXPECT_EQ(err.find("nosuch"), std::string::npos) << err;
  EXPECT_EQ(err.find("missing.qss"), std::string::npos) << err;
  // The window ran its initialisation: on a machine with a network adapter
  // it connected and saved its picture; on one without, it said so, as it
  // does before it would show itself.
  if (status == 0) {
    EXPECT_EQ(window.Stdout(), picture + "\n");
    EXPECT_TRUE(std::ifstream(picture).good());
  } else {
    EXPECT_EQ(status, 1) << err;
    EXPECT_NE(err.find("ネットワークデバイスが見つかりません。"), std::string::npos) << err;
  }
}

}  // namespace
}  // namespace vantrel::ui
