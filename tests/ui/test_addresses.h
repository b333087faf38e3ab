// Each UI test that talks to a device has a loopback address of its own,
// 127.0.0.120 to 127.0.0.159, so that tests may run in parallel on the fixed
// ports.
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
  kTricklingClock = 157,
  kQtOptionsIgnored = 158,
};

inline std::string TestAddress(TestAddressSlot slot) {
  return "127.0.0." + std::to_string(static_cast<int>(slot));
}

}  // namespace vantrel::ui
