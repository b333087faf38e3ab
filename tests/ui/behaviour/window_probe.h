// What the window keeps to itself and no control shows: the connection's
// state, the parameter block, the device clock's reading, the fetched log,
// the running workers and the link. For the checks the operator's view
// cannot make; everything else goes through the driver.
#pragma once

#include <memory>
#include <string>

#include "ui/window/vantrel_dlg.h"

namespace vantrel::ui::testing {

class WindowProbe {
 public:
  explicit WindowProbe(CVantrelDlg& window) : window_(window) {}

  bool IsConnected() const { return window_.IsConnected(); }
  int OffsetHours() const { return window_.OffsetHours(); }
  const model::ParamBlock& Block() const { return window_.Block(); }
  const link::DeviceClock& DeviceClock() const { return window_.DeviceClockReading(); }
  const std::string& LogText() const { return window_.LogText(); }
  bool FetchRunning() { return window_.Log().FetchRunning(); }
  int RunningWorkers() { return window_.Workers().Running(); }
  std::shared_ptr<WindowLink> Link() const { return window_.Link(); }
  // The whole trace text, whether the pane shows or not.
  std::string TraceText() const { return window_.Link()->Trace().Text(); }

 private:
  CVantrelDlg& window_;
};

}  // namespace vantrel::ui::testing
