// The fixture of the window's behaviour tests: the simulated unit on a
// loopback address of the test's own, the real main window, and the driver
// the test works it with.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "behaviour/window_probe.h"
#include "behaviour/window_under_test.h"
#include "devsim_runner.h"
#include "driver/ui_driver.h"
#include "test_addresses.h"

namespace vantrel::ui::testing {

class WindowTest : public ::testing::Test {
 protected:
  // The simulated unit on the slot's address, recording what it receives,
  // with extra arguments. False (and a test failure) when it did not start.
  bool StartDevice(TestAddressSlot slot, const std::vector<std::string>& args = {});
  // The window made, not yet initialised (window().Init() does that).
  void MakeWindow(WindowSetup setup = {});
  // The window made, initialised and shown.
  bool OpenWindow(WindowSetup setup = {});
  // The device, the window, the connect to the device, and the window made
  // the active one, ready for the keyboard.
  bool OpenConnected(TestAddressSlot slot, const std::vector<std::string>& deviceArgs = {},
                     WindowSetup setup = {});
  // Connects to the device's address (or another) and waits for the result.
  bool Connect() { return ConnectTo(address_); }
  bool ConnectTo(const std::string& address, int waitMs = 20000);
  // Ends the window now, as the program's end does.
  void CloseWindow() { window_.reset(); }

  WindowUnderTest& window() { return *window_; }
  UiDriver& ui() { return window_->ui(); }
  RecordingPresenter& messages() { return window_->messages(); }
  WindowProbe probe() { return WindowProbe(window_->window()); }
  vantrel::testing::DevsimRunner& device() { return device_; }
  const std::string& address() const { return address_; }
  // Every request the device received so far.
  std::vector<std::string> Received() const { return device_.ReceivedTcp(); }

  bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 20000) {
    return ui().WaitFor(condition, timeoutMs);
  }
  bool Click(int id) { return ui().Click(id); }
  bool Shown(int id) { return ui().IsShown(id); }
  bool Enabled(int id) { return ui().IsEnabled(id); }
  bool Checked(int id) { return ui().IsChecked(id); }
  std::string Text(int id) { return ui().Text(id); }
  bool ShowsConnected() { return window_->ShowsConnected(); }
  bool ShowsDisconnected() { return window_->ShowsDisconnected(); }

 private:
  std::string address_;
  vantrel::testing::DevsimRunner device_;
  std::unique_ptr<WindowUnderTest> window_;
};

}  // namespace vantrel::ui::testing
