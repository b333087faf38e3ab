// An applier for the connect sequence's tests: records the pairs it is
// handed, rejects MODEL 48 and above, and sets NewOldState for NEWOLD 0 or 1.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "link/connect_sequence.h"

namespace vantrel::testing {

struct RecordingApplier {
  std::vector<std::pair<std::string, std::string>> applied;
  link::NewOldState newOld = 1;

  std::vector<std::string> Keys() const {
    std::vector<std::string> keys;
    for (const auto& pair : applied) {
      keys.push_back(pair.first);
    }
    return keys;
  }

  link::ParamApplier Bind() {
    return [this](const std::string& key, const std::string& value) {
      applied.emplace_back(key, value);
      if (key == "NEWOLD" && (value == "0" || value == "1")) {
        newOld = value == "0" ? 0 : 1;
      }
      return !(key == "MODEL" && std::stoi(value) >= 48);
    };
  }
};

}  // namespace vantrel::testing
