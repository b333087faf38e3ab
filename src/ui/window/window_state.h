// The state that the main window's panels share. The window owns it; each
// panel reads it and changes the parts its handlers are about.
#pragma once

#include <string>

#include "link/device_clock.h"
#include "model/param_block.h"

namespace vantrel::ui {

struct WindowState {
  bool isConnected = false;
  // The record of the parameter block. The settings fields live in their
  // controls; this keeps the rest (model, capabilities, what the device
  // reported) and is refreshed from the controls when read.
  model::ParamBlock block;
  link::DeviceClock deviceClock;
  int offsetHours = 0;
  std::string logText;  // LogText
};

}  // namespace vantrel::ui
