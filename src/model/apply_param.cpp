#include "model/apply_param.h"

#include <cstdint>

#include "model/units.h"

namespace vantrel::model {

namespace {

// An indexed key name: "BZ%dM", "BZ%dS", "PING%d", "NTP%d".
std::string IndexedName(const char* prefix, int index, const char* suffix) {
  return prefix + std::to_string(index) + suffix;
}

// The index i when key is the indexed name of i, for i from first to last;
// else -1.
int IndexedKey(const std::string& key, const char* prefix, int first, int last) {
  for (int i = first; i <= last; ++i) {
    if (key == IndexedName(prefix, i, "")) {
      return i;
    }
  }
  return -1;
}

// BZ0M to BZ9M and BZ0S to BZ9S, M before S for each index. Rows 0 to 7 take
// the values; BZ8 and BZ9 have no row and change nothing, but their S keys
// still report the buzzer group.
bool ApplyBuzzerKey(ParamBlock& block, const std::string& key, int number) {
  for (int i = 0; i <= 9; ++i) {
    if (key == IndexedName("BZ", i, "M")) {
      if (i < kLinkRowSlots) {
        ApplyLinkMode(block.linkRows[i], number);
      }
      return true;
    }
    if (key == IndexedName("BZ", i, "S")) {
      if (i < kLinkRowSlots) {
        block.linkRows[i].secondsText = MsToSecondsText(number);
      }
      block.capabilities |= CAP_BUZZER;
      return true;
    }
  }
  return false;
}

}  // namespace

void ApplyLinkMode(LinkRow& row, int mode) {
  row.linked = mode != 0;
  row.timed = mode == 2;
}

bool ApplyParam(ParamBlock& block, int& newOldState, const std::string& key,
                const std::string& value) {
  const int number = ReadInteger(value);

  if (key == "LOGMAX") {
    if (number != -1) {
      block.logCount = number;
    }
    return true;
  }
  if (key == "MODEL") {
    block.modelIndex = number;
    // Below 0 has no row either: rejected like 48 and more.
    if (!HasModelRow(number)) {
      return false;
    }
    FillTargetDoList(block);
    return true;
  }
  if (key == "NEWOLD") {
    if (number == 0 || number == 1) {
      newOldState = number;
    }
    return true;
  }
  if (ApplyBuzzerKey(block, key, number)) {
    return true;
  }
  if (int j = IndexedKey(key, "PING", 1, 4); j > 0) {
    block.pingHost[j - 1] = value;
    block.capabilities |= CAP_PING;
    return true;
  }
  if (int k = IndexedKey(key, "NTP", 1, 3); k > 0) {
    block.ntpServer[k - 1] = value;
    block.capabilities |= CAP_NTP;
    return true;
  }
  if (key == "PINGTO") {
    block.pingTimeoutText = MsToSecondsText(number);
    block.capabilities |= CAP_PING;
    return true;
  }
  if (key == "PINGCY") {
    block.pingIntervalText = MsToSecondsText(number);
    block.capabilities |= CAP_PING;
    return true;
  }
  if (key == "PINGNG") {
    block.pingErrorCountText = std::to_string(number);
    block.capabilities |= CAP_PING;
    return true;
  }
  if (key == "PINGAC") {
    block.pingAction = number >= 0 && number < kPingActionCount ? number : kNoSelection;
    block.reportedPingAction = number;
    block.capabilities |= CAP_PING;
    return true;
  }
  if (key == "PINGDO") {
    // Widened, so that value + 1 cannot overflow.
    std::int64_t entry = number == kAllOutputsValue ? 0 : std::int64_t{number} + 1;
    bool listed = entry >= 0 && entry < static_cast<std::int64_t>(block.targetDoEntries.size());
    block.pingTarget = listed ? static_cast<int>(entry) : kNoSelection;
    block.reportedPingTarget = number;
    block.capabilities |= CAP_PING;
    return true;
  }
  return true;  // a key outside the catalogue: accepted, changes nothing
}

std::function<bool(const std::string& key, const std::string& value)> MakeParamApplier(
    ParamBlock& block, int& newOldState) {
  return [&block, &newOldState](const std::string& key, const std::string& value) {
    return ApplyParam(block, newOldState, key, value);
  };
}

}  // namespace vantrel::model
