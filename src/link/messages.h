// The messages posted to the main window: their numbers, the failure codes
// they carry, and the typed results that the device link posts. Each result
// is the body of its own message, so a front end needs no table of numbers
// and parameters to tell what happened.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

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

// A result that says only that it happened.
template <unsigned Number>
struct SignalResult {
  static constexpr unsigned kNumber = Number;
};

// A failed operation: its failure code and detail.
template <unsigned Number>
struct FailureResult {
  static constexpr unsigned kNumber = Number;
  int code = 0;  // FailureCode
  std::intptr_t detail = 0;
};

// The connect sequence ends with exactly one of these three.
using LinkConnected = SignalResult<WM_LINK_CONNECTED>;
using LinkConnectFailed = FailureResult<WM_LINK_CONNECT_FAILED>;
// The device is in BASIC mode; it is not used.
using LinkBasicMode = SignalResult<WM_LINK_BASIC_MODE>;

// The settings write's exchange ended without a transport failure.
using SettingsWritten = SignalResult<WM_SETTINGS_WRITTEN>;

// The log fetch's reply, which belongs to this message alone.
struct LogReceived {
  static constexpr unsigned kNumber = WM_LOG_RECEIVED;
  std::string text;
};

// The clock read's exchange ended.
using ClockReadDone = SignalResult<WM_CLOCK_READ_DONE>;

// A failed exchange, or an unusable clock reply.
using ExchangeFailed = FailureResult<WM_EXCHANGE_FAILED>;

using LinkResult = std::variant<LinkConnected, LinkConnectFailed, LinkBasicMode, SettingsWritten,
                                LogReceived, ClockReadDone, ExchangeFailed>;

}  // namespace vantrel::link
