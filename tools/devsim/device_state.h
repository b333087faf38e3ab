// Everything the device holds: its identity, settings, event log and clock.
// Connections run on threads of their own, so all of it is under one mutex.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "device_time.h"
#include "options.h"
#include "request.h"

namespace vantrel::devsim {

class DeviceState {
 public:
  explicit DeviceState(const DevsimOptions& options);

  // The GETPARAM pairs, each line ended by CR LF, without the end mark:
  // LOGMAX, MODEL, NEWOLD (when reported), then the group settings; with
  // --model-last MODEL comes after the settings.
  std::string ParamPairsText();

  // Stores the value of every key the device reports among its settings,
  // exactly as received; other keys are ignored (all of them with
  // --ignore-writes). Returns how many were stored.
  int ApplySettings(const std::vector<KeyValue>& pairs);

  DeviceTime ClockNow();
  void SetClock(DeviceTime now);

  int LogCount();
  void DeleteLog();

 private:
  using SteadyClock = std::chrono::steady_clock;

  std::mutex mutex_;
  const int model_;
  const bool modelLast_;
  const std::optional<int> newOld_;
  const bool ignoreWrites_;
  std::vector<KeyValue> settings_;
  int logCount_;
  DeviceTime clockAtSet_;
  SteadyClock::time_point setAt_;
};

}  // namespace vantrel::devsim
