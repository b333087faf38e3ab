// The messages posted to the main window, and the failure codes they carry.
#pragma once

#include <cstdint>

namespace vantrel::link {

inline constexpr unsigned WM_APP_BASE = 0x8000;  // the platform's WM_APP

inline constexpr unsigned WM_LINK_CONNECTED = WM_APP_BASE + 100;       // 0x8064
inline constexpr unsigned WM_LINK_CONNECT_FAILED = WM_APP_BASE + 101;  // 0x8065
inline constexpr unsigned WM_SETTINGS_WRITTEN = WM_APP_BASE + 102;     // 0x8066
inline constexpr unsigned WM_LOG_RECEIVED = WM_APP_BASE + 103;         // 0x8067
inline constexpr unsigned WM_CLOCK_READ_DONE = WM_APP_BASE + 104;      // 0x8068
inline constexpr unsigned WM_EXCHANGE_FAILED = WM_APP_BASE + 105;      // 0x8069
inline constexpr unsigned WM_BUSY_BEGIN = WM_APP_BASE + 106;           // 0x806A
inline constexpr unsigned WM_BUSY_END = WM_APP_BASE + 107;             // 0x806B
inline constexpr unsigned WM_LINK_BASIC_MODE = WM_APP_BASE + 108;      // 0x806C

// Failure codes of WM_EXCHANGE_FAILED and WM_LINK_CONNECT_FAILED.
enum FailureCode : int {
  kFailSocket = 1,         // the socket cannot be created
  kFailAddress = 2,        // the address does not resolve
  kFailConnect = 3,        // the connect fails or its 3-second wait runs out
  kFailCommunication = 4,  // the communication fails
  kFailUnknownModel = 5,   // the model has no row in the model table
  kFailClockReply = 6,     // the clock reply is unusable
};

}  // namespace vantrel::link
