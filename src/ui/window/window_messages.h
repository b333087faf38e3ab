// The messages posted to the main window, each with its own body. The body
// type names the message's number; a handler receives the body typed. The
// device link's results are bodies as they are, except that the connect's
// come with the block that the connect worker applied the pairs to.
#pragma once

#include <concepts>
#include <utility>

#include "link/messages.h"
#include "model/param_block.h"

namespace vantrel::ui {

// One of the connect's three results, with its block; the handler shows the
// block before anything else.
template <typename Result>
struct ConnectResult {
  static constexpr unsigned kNumber = Result::kNumber;
  Result result;
  model::ParamBlock block;
};

template <typename Result>
concept EndsConnect = std::same_as<Result, link::LinkConnected> ||
    std::same_as<Result, link::LinkConnectFailed> || std::same_as<Result, link::LinkBasicMode>;

using LinkConnected = ConnectResult<link::LinkConnected>;
using LinkConnectFailed = ConnectResult<link::LinkConnectFailed>;
using LinkBasicMode = ConnectResult<link::LinkBasicMode>;

using link::ClockReadDone;
using link::ExchangeFailed;
using link::LogReceived;
using link::SettingsWritten;

struct BusyBegin {
  static constexpr unsigned kNumber = link::WM_BUSY_BEGIN;
};

struct BusyEnd {
  static constexpr unsigned kNumber = link::WM_BUSY_END;
};

}  // namespace vantrel::ui
