// Each UI test that talks to a device has a loopback address of its own, so
// that tests may run in parallel on the fixed ports. A slot below 256 is
// 127.0.0.slot (the connection tests use 120 to 159); each panel's tests have
// a block of their own in 127.0.x.y, written as x * 256 + y.
#pragma once

#include <string>

namespace vantrel::ui {

enum TestAddressSlot : int {
  kConnectModel24 = 120,
  kStartOptionConnect = 121,
  kNoOutputsModel = 122,
  kRefused = 123,
  kNoAnswer = 124,
  kCloseEarly = 125,
  kUnknownModel = 126,
  kBasicMode = 127,
  kOverlappingBusy = 128,
  kPicture = 129,
  kCloseWhileConnecting = 130,
  kTrailingBlank = 131,
  kNoNtp = 133,
  kLinkRowClicks = 134,
  kDisconnectDuringExchange = 136,
  kTracePane = 137,

  // The clock panel: 127.0.2.x.
  kClockTicks = 2 * 256 + 1,
  kClockSync = 2 * 256 + 2,
  kClockSyncUnresolvable = 2 * 256 + 3,
  kClockSyncReadFails = 2 * 256 + 4,
};

inline std::string TestAddress(TestAddressSlot slot) {
  int value = static_cast<int>(slot);
  return "127.0." + std::to_string(value / 256) + "." + std::to_string(value % 256);
}

}  // namespace vantrel::ui
