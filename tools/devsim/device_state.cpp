/*
 * Keeps the simulated device's data and hands it out as reply text, a count or a clock reading.
 * Each method after construction takes the mutex for its whole body, so a reader sees a write
 * either complete or not at all. The clock is not ticked: it is a base reading plus the steady
 * time elapsed since that base was set.
 */
#include "device_state.h"

#include "default_settings.h"

namespace vantrel::devsim {

namespace {

void AppendPair(const std::string& key, const std::string& value, std::string* out) {
  *out += key;
  *out += "\r\n";
  *out += value;
  *out += "\r\n";
}

}  // namespace

DeviceState::DeviceState(const DevsimOptions& options)
    : model_(options.model),
      modelLast_(options.modelLast),
      newOld_(options.newOld),
      ignoreWrites_(options.ignoreWrites),
      settings_(DefaultSettings(options)),
      logCount_(options.logRecords),
      clockAtSet_(options.clock.value_or(CurrentUtcDeviceTime())),
      setAt_(SteadyClock::now()) {}

std::string DeviceState::ParamPairsText() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string text;
  AppendPair("LOGMAX", std::to_string(logCount_), &text);
  if (!modelLast_) {
    AppendPair("MODEL", std::to_string(model_), &text);
  }
  if (newOld_.has_value()) {
    AppendPair("NEWOLD", std::to_string(*newOld_), &text);
  }
  for (const auto& [key, value] : settings_) {
    AppendPair(key, value, &text);
  }
  if (modelLast_) {
    AppendPair("MODEL", std::to_string(model_), &text);
  }
  return text;
}

// Only the first setting with a matching key is changed and none is added. A key repeated in the
// pairs counts each time, and its last value stays.
int DeviceState::ApplySettings(const std::vector<KeyValue>& pairs) {
  std::lock_guard<std::mutex> lock(mutex_);
  int stored = 0;
  if (ignoreWrites_) {
    return 0;
  }
  for (const auto& [key, value] : pairs) {
    for (auto& setting : settings_) {
      if (setting.first == key) {
        setting.second = value;
        ++stored;
        break;
      }
    }
  }
  return stored;
}

// Set to 4294967290, the clock reads 4 ten seconds later, after passing 4294967295.
DeviceTime DeviceState::ClockNow() {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::seconds>(SteadyClock::now() - setAt_);
  // The counter wraps modulo 2^32 like the device's.
  return static_cast<DeviceTime>(clockAtSet_ + static_cast<std::uint64_t>(elapsed.count()));
}

// Base and start point must change under one lock, or ClockNow could add the old elapsed time to
// the new reading.
void DeviceState::SetClock(DeviceTime now) {
  std::lock_guard<std::mutex> lock(mutex_);
  clockAtSet_ = now;
  setAt_ = SteadyClock::now();
}

int DeviceState::LogCount() {
  std::lock_guard<std::mutex> lock(mutex_);
  return logCount_;
}

void DeviceState::DeleteLog() {
  std::lock_guard<std::mutex> lock(mutex_);
  logCount_ = 0;
}

}  // namespace vantrel::devsim
