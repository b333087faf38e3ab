/*
 * Builds the ordered key list in two steps: the defaults of the enabled groups, then the caller's
 * overrides, which replace a value in place or go to the end.
 */
#include "default_settings.h"

#include <string>

#include "model/model_table.h"

namespace vantrel::devsim {

namespace {

// A mix of row states: linked and continuous, linked for a set time, not linked.
constexpr const char* kRowModes[] = {"1", "2", "0"};
// Runs parallel to kRowModes: both are indexed by i % 3, so the two tables must keep three entries
// each.
constexpr const char* kRowMilliseconds[] = {"3000", "2500", "3000"};

}  // namespace

std::vector<KeyValue> DefaultSettings(const DevsimOptions& options) {
  std::vector<KeyValue> settings;
  if (options.buzzerGroup) {
    const int rows = model::LinkRowCount(model::ModelRow(options.model));
    for (int i = 0; i < rows; ++i) {
      // The pattern repeats every three rows: row 4 takes entry 1, giving BZ4M "2" and BZ4S
      // "2500".
      settings.emplace_back("BZ" + std::to_string(i) + "M", kRowModes[i % 3]);
      settings.emplace_back("BZ" + std::to_string(i) + "S", kRowMilliseconds[i % 3]);
    }
  }
  if (options.pingGroup) {
    settings.emplace_back("PING1", "192.168.0.1");
    settings.emplace_back("PING2", "gateway.example");
    settings.emplace_back("PING3", "");
    settings.emplace_back("PING4", "");
    settings.emplace_back("PINGTO", "1500");
    settings.emplace_back("PINGCY", "60000");
    settings.emplace_back("PINGNG", "3");
    settings.emplace_back("PINGAC", "1");
    settings.emplace_back("PINGDO", "99");  // all outputs
  }
  if (options.ntpGroup) {
    settings.emplace_back("NTP1", "ntp.example");
    settings.emplace_back("NTP2", "192.168.0.10");
    settings.emplace_back("NTP3", "");
  }
  for (const auto& [key, value] : options.settings) {
    // The search also covers overrides appended earlier in this loop, so a key given twice leaves
    // one entry holding the last value.
    bool replaced = false;
    for (KeyValue& setting : settings) {
      if (setting.first == key) {
        setting.second = value;
        replaced = true;
      }
    }
    if (!replaced) {
      settings.emplace_back(key, value);
    }
  }
  return settings;
}

}  // namespace vantrel::devsim
