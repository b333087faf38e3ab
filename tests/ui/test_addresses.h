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

  // The settings panel: 127.0.1.x.
  kSettingsSecondsFields = 1 * 256 + 1,
  kSettingsOtherFields = 1 * 256 + 2,
  kSettingsRowRules = 1 * 256 + 3,
  kSettingsPingAction = 1 * 256 + 4,
  kSettingsTabOrder = 1 * 256 + 5,
  kSettingsWriteRoundTrip = 1 * 256 + 6,
  kSettingsRangeBuzzer = 1 * 256 + 7,
  kSettingsRangeTimeout = 1 * 256 + 8,
  kSettingsRangeInterval = 1 * 256 + 9,
  kSettingsDeviceGone = 1 * 256 + 10,
  kSettingsOverlappingWrites = 1 * 256 + 11,
  kSettingsBuzzerTest = 1 * 256 + 12,

  // The clock panel: 127.0.2.x; the table cases take one each from their first.
  kClockTyped = 2 * 256 + 1,
  kClockSync = 2 * 256 + 2,
  kClockSyncUnresolvable = 2 * 256 + 3,
  kClockSyncReadFails = 2 * 256 + 4,
  kClockOffsetMoves = 2 * 256 + 5,
  kClockDisconnect = 2 * 256 + 6,
  kClockElapsedFirst = 2 * 256 + 10,  // to 19
  kClockOffsetFirst = 2 * 256 + 20,   // to 29
};

inline std::string TestAddress(TestAddressSlot slot) {
  int value = static_cast<int>(slot);
  return "127.0." + std::to_string(value / 256) + "." + std::to_string(value % 256);
}

}  // namespace vantrel::ui
