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
};

inline std::string TestAddress(TestAddressSlot slot) {
  return "127.0.0." + std::to_string(static_cast<int>(slot));
}

// The log panel's tests: 127.0.3.x (127.0.3.101 and 102: the link's fetch
// progress test).
enum LogPanelAddressSlot : int {
  kLogCountZero = 1,
  kLogFetchAndSave = 2,
  kLogReplyCases = 3,
  kLogSaveCancelled = 4,
  kLogDelete = 5,
  kLogFetchFails = 6,
  kLogSaveTargetUnwritable = 7,
  kLogSaveFailsPartWay = 8,
  kLogDeleteFails = 9,
  kLogOneFetchAtATime = 10,
  kLogDisconnectDuringFetch = 11,
  kLogFetchProgress = 12,
};

inline std::string LogPanelTestAddress(LogPanelAddressSlot slot) {
  return "127.0.3." + std::to_string(static_cast<int>(slot));
}

}  // namespace vantrel::ui
