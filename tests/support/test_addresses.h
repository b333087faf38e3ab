// The tests' loopback addresses, in one place. The device's ports are fixed
// (TCP 9998, UDP 30718) and ctest runs every test and every case of a table
// as a process of its own, at once; so each test that starts a device or a
// scripted peer owns an address no other test uses. The blocks:
//
//   127.0.0.1          the demo and the package check (never a test)
//   127.0.0.20-59      link: exchange and connect sequence (Loopback(n))
//   127.0.0.60-99      link: settings write, clock, log transfer
//   127.0.0.120-159    window: start options, connect flow, picture
//   127.0.0.160-179    vantrel-devsim as a process
//   127.0.0.180-189    the socket layer (platform); its wake socket uses a free
//                      port of 127.0.0.1
//   127.0.0.190-199    vantrel-devsim as a process (more)
//   127.0.0.200-219    benchmarks (their default --address; a smoke run in ctest)
//   127.0.1.x          window: settings panel      } TestAddressSlot below
//   127.0.2.x          window: clock panel         }
//   127.0.3.x          window: log panel           }
//   127.0.13.x         vantrel-cli
//   127.0.18.x         robustness: trickling peers, the simulator under load
//                      (1-9 window, 10-29 vantrel-devsim)
//   127.0.20.1-212     the command-line bench's units (the fleet .1-.200, the
//                      paced units .201-.212)
//   127.0.47.x         vantrel-cli (more): collections, checks before any
//                      unit is contacted, signals, 64 workers (.100-.207)
//
// A new test takes the next free address of its area's block.
#pragma once

#include <string>

namespace vantrel::testing {

inline std::string Loopback(int host) {
  return "127.0.0." + std::to_string(host);
}

}  // namespace vantrel::testing

namespace vantrel::ui {

// The window's tests: a slot below 256 is 127.0.0.slot; x * 256 + y is 127.0.x.y.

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
  kTargetListModel24 = 138,
  kTargetListNoOutputs = 139,
  kCloseDuringSilentConnect = 140,
  kUnknownModelLogGroup = 141,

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
  kSettingsBuzzerTestQueuedClick = 1 * 256 + 13,

  // The clock panel: 127.0.2.x; the table cases take one each from their first.
  kClockTyped = 2 * 256 + 1,
  kClockSync = 2 * 256 + 2,
  kClockSyncUnresolvable = 2 * 256 + 3,
  kClockSyncReadFails = 2 * 256 + 4,
  kClockOffsetMoves = 2 * 256 + 5,
  kClockDisconnect = 2 * 256 + 6,
  kClockTypedSign = 2 * 256 + 7,
  kClockElapsedFirst = 2 * 256 + 10,  // to 19
  kClockOffsetFirst = 2 * 256 + 20,   // to 29

  // The log panel: 127.0.3.x.
  kLogCountZero = 3 * 256 + 1,
  kLogFetchAndSave = 3 * 256 + 2,
  kLogReplyCases = 3 * 256 + 3,
  kLogSaveCancelled = 3 * 256 + 4,
  kLogDelete = 3 * 256 + 5,
  kLogFetchFails = 3 * 256 + 6,
  kLogSaveTargetUnwritable = 3 * 256 + 7,
  kLogSaveFailsPartWay = 3 * 256 + 8,
  kLogDeleteFails = 3 * 256 + 9,
  kLogOneFetchAtATime = 3 * 256 + 10,
  kLogDisconnectDuringFetch = 3 * 256 + 11,
  kLogFetchProgress = 3 * 256 + 12,
  kLogOffsetAtSaving = 3 * 256 + 13,

  // Robustness: 127.0.18.x.
  kTricklingClock = 18 * 256 + 1,
  kQtOptionsIgnored = 18 * 256 + 2,
};

inline std::string TestAddress(TestAddressSlot slot) {
  int value = static_cast<int>(slot);
  return "127.0." + std::to_string(value / 256) + "." + std::to_string(value % 256);
}

}  // namespace vantrel::ui
