#include "model/apply_param.h"

#include <cstdint>
#include <string_view>

#include "model/units.h"

namespace vantrel::model {

namespace {

// The index of an indexed key "<prefix><index><suffix>" ("BZ%dM", "PING%d",
// ...): the index written in decimal without sign or leading zeros, from
// first to last. -1 when the key is no such name.
int IndexedKey(std::string_view key, std::string_view prefix, std::string_view suffix, int first,
               int last) {
  if (key.size() <= prefix.size() + suffix.size() || !key.starts_with(prefix) ||
      !key.ends_with(suffix)) {
    return -1;
  }
  const std::string_view digits =
      key.substr(prefix.size(), key.size() - prefix.size() - suffix.size());
  if (digits.size() > 1 && digits[0] == '0') {
    return -1;
  }
  int index = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') {
      return -1;
    }
    index = index * 10 + (c - '0');
    if (index > last) {
      return -1;  // also keeps a long run of digits from overflowing
    }
  }
  return index >= first ? index : -1;
}

// BZ0M to BZ9M and BZ0S to BZ9S. Rows 0 to 7 take the values; BZ8 and BZ9
// have no row and change nothing, but their S keys still report the buzzer
// group.
bool ApplyBuzzerKey(ParamBlock& block, std::string_view key, int number) {
  if (int i = IndexedKey(key, "BZ", "M", 0, 9); i >= 0) {
    if (i < kLinkRowSlots) {
      ApplyLinkMode(block.linkRows[i], number);
    }
    return true;
  }
  if (int i = IndexedKey(key, "BZ", "S", 0, 9); i >= 0) {
    if (i < kLinkRowSlots) {
      block.linkRows[i].secondsText = MsToSecondsText(number);
    }
    block.capabilities |= CAP_BUZZER;
    return true;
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
  if (int j = IndexedKey(key, "PING", "", 1, 4); j > 0) {
    block.pingHost[j - 1] = value;
    block.capabilities |= CAP_PING;
    return true;
  }
  if (int k = IndexedKey(key, "NTP", "", 1, 3); k > 0) {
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
