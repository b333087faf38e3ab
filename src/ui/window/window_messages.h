// The messages posted to the main window, each with its own body. The body
// type names the message's number; a handler receives the body typed.
#pragma once

#include <cstdint>
#include <string>

#include "link/messages.h"
#include "model/param_block.h"

namespace vantrel::ui {

// The connect's three results each carry the block that the connect worker
// applied the device's pairs to; the handler shows it before anything else.
struct LinkConnected {
  static constexpr unsigned kNumber = link::WM_LINK_CONNECTED;
  model::ParamBlock block;
};

struct LinkConnectFailed {
  static constexpr unsigned kNumber = link::WM_LINK_CONNECT_FAILED;
  int code;  // link::FailureCode
  std::intptr_t detail;
  model::ParamBlock block;
};

struct LinkBasicMode {
  static constexpr unsigned kNumber = link::WM_LINK_BASIC_MODE;
  model::ParamBlock block;
};

// The settings write's exchange ended without a transport failure.
struct SettingsWritten {
  static constexpr unsigned kNumber = link::WM_SETTINGS_WRITTEN;
};

// The log fetch's reply, which belongs to this message alone.
struct LogReceived {
  static constexpr unsigned kNumber = link::WM_LOG_RECEIVED;
  std::string text;
};

struct ClockReadDone {
  static constexpr unsigned kNumber = link::WM_CLOCK_READ_DONE;
};

struct ExchangeFailed {
  static constexpr unsigned kNumber = link::WM_EXCHANGE_FAILED;
  int code;  // link::FailureCode
  std::intptr_t detail;
};

struct BusyBegin {
  static constexpr unsigned kNumber = link::WM_BUSY_BEGIN;
};

struct BusyEnd {
  static constexpr unsigned kNumber = link::WM_BUSY_END;
};

}  // namespace vantrel::ui
