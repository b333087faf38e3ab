// What the window keeps to itself, for the few checks that neither a control
// nor the simulated device's record can make. Everything else goes through
// the driver: the connection is the connect button's label and the status
// text, the device clock its display, the offset its edit and the displays
// it moves, a running fetch the busy bar, its progress timer and the
// refusals.
#pragma once

#include <memory>
#include <string>

#include "ui/window/vantrel_dlg.h"

namespace vantrel::ui::testing {

class WindowProbe {
 public:
  explicit WindowProbe(CVantrelDlg& window) : window_(window) {}

  // The workers still running: a worker that has not yet reached the device
  // or has ended shows nowhere, and the window's end must leave none behind.
  int RunningWorkers() { return window_.Workers().Running(); }
  // The whole trace text: the pane that would show it stays hidden.
  std::string TraceText() const { return window_.Link()->Trace().Text(); }
  // The address the link connects to, blanks and all: an address the system
  // resolves with or without them looks the same from outside.
  std::string DeviceAddress() const { return window_.Link()->DeviceAddress(); }
  // Gives the link another address, as when the device's name stops
  // resolving while the window is connected.
  void ChangeDeviceAddress(const std::string& address) {
    window_.Link()->SetDeviceAddress(address);
  }
  // Whether the window still holds the text of the last fetch: it is never
  // shown, and a save or a change of the connection lets it go.
  bool HoldsFetchedLog() const { return !window_.state_.logText.empty(); }
  // The link itself, to act as another worker on it or to see that the
  // window's end let it go.
  std::shared_ptr<WindowLink> Link() const { return window_.Link(); }

 private:
  CVantrelDlg& window_;
};

}  // namespace vantrel::ui::testing
