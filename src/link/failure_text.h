// The texts that the front ends show for a failed device operation, the same
// in the window's message boxes and on the command line.
#pragma once

#include <string>

#include "link/messages.h"

namespace vantrel::link {

// An exchange's failure: a fixed text per code, some with the detail.
std::string FailureText(const ExchangeFailed& failure);

// The connect's failure: "接続エラー : %d: %d" with the code and the detail.
std::string FailureText(const LinkConnectFailed& failure);

// The connect found the device in BASIC mode.
std::string FailureText(const LinkBasicMode& basicMode);

}  // namespace vantrel::link
