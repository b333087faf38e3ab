// The parameter block: the device settings as the window holds them. The key
// catalogue fills it (apply_param.h); the settings write reads it
// (settings_compose.h).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "model/model_table.h"

namespace vantrel::model {

enum CapabilityFlags : unsigned {
  CAP_NTP = 1,
  CAP_BUZZER = 2,
  CAP_PING = 4,
};

inline constexpr int kLinkRowSlots = 8;
inline constexpr int kNoSelection = -1;

// The error-action list (combo box 1048): the entry's position is also the
// value on the wire.
inline constexpr int kPingActionCount = 4;
inline constexpr const char* kPingActionEntries[kPingActionCount] = {
    "なし", "ON （復帰時OFF）", "OFF （復帰時ON）", "電源投入時に戻る"};

// The PINGDO value for entry 0 of the target-DO list, "全DO" (all outputs).
inline constexpr int kAllOutputsValue = 99;

struct LinkRow {
  bool linked = false;      // the row's check box
  bool timed = false;       // false: "連続"; true: "指定時間 (秒)"
  std::string secondsText;  // the row's seconds edit

  bool operator==(const LinkRow&) const = default;
};

struct ParamBlock {
  int modelIndex = kNoModel;
  unsigned capabilities = 0;
  std::array<LinkRow, kLinkRowSlots> linkRows;
  std::array<std::string, 4> pingHost;
  std::string pingTimeoutText;
  std::string pingIntervalText;
  std::string pingErrorCountText;
  int pingAction = 0;  // entry of the error-action list, or kNoSelection
  int pingTarget = 0;  // entry of the target-DO list, or kNoSelection
  // The target-DO list as last built: "全DO", "DO1".."DOn" (four at start).
  std::vector<std::string> targetDoEntries = {"全DO", "DO1", "DO2", "DO3", "DO4"};
  std::array<std::string, 3> ntpServer;
  // The last PINGAC and PINGDO values the device reported, as read. The write
  // sends them back when the list has no selection (an entry the list does
  // not have, or a PINGDO that came before MODEL).
  std::optional<int> reportedPingAction;
  std::optional<int> reportedPingTarget;
  // The log count a LOGMAX pair reported in this sequence (ShowLogCount).
  std::optional<int> logCount;

  bool operator==(const ParamBlock&) const = default;
};

// Rebuilds the target-DO list for the model at modelIndex and leaves it
// without a selection.
void FillTargetDoList(ParamBlock& block);

}  // namespace vantrel::model
