/*
 * Sets the fixture up in stages: the device first, which fixes the address, then the window, then
 * the connect that uses that address. A stage that fails returns false, so a test can stop on one
 * assertion.
 */
#include "behaviour/window_test.h"

namespace vantrel::ui::testing {

bool WindowTest::StartDevice(TestAddressSlot slot, const std::vector<std::string>& args) {
  address_ = TestAddress(slot);
  if (!device_.StartRecorded(address_, args)) {
    ADD_FAILURE() << device_.failure();
    return false;
  }
  return true;
}

void WindowTest::MakeWindow(WindowSetup setup) {
  window_ = std::make_unique<WindowUnderTest>(std::move(setup));
}

bool WindowTest::OpenWindow(WindowSetup setup) {
  MakeWindow(std::move(setup));
  return window_->Init();
}

bool WindowTest::OpenConnected(TestAddressSlot slot, const std::vector<std::string>& deviceArgs,
                               WindowSetup setup) {
  if (!StartDevice(slot, deviceArgs) || !OpenWindow(std::move(setup))) {
    return false;
  }
  // A connect that returns true only had its result handled, good or bad, so the display is
  // checked too.
  if (!Connect() || !ShowsConnected()) {
    ADD_FAILURE() << "not connected to " << address_;
    return false;
  }
  return ui().ActivateWindow();
}

bool WindowTest::ConnectTo(const std::string& address, int waitMs) {
  return window_->ConnectTo(address, waitMs);
}

}  // namespace vantrel::ui::testing
