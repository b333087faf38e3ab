// The settings-write message: one text composed from the whole parameter
// block, or the message box text of the range check that stops the write.
#pragma once

#include <cstdint>
#include <string>

#include "model/param_block.h"

namespace vantrel::model {

inline constexpr std::int64_t BUZZER_DEFAULT_MS = 3000;
inline constexpr std::int64_t kBuzzerMinMs = 100;
inline constexpr std::int64_t kBuzzerMaxMs = 180000;
inline constexpr std::int64_t kPingDurationMinMs = 100;
inline constexpr std::int64_t kPingDurationMaxMs = 3600000;

inline constexpr const char* kBuzzerRangeText =
    "ブザーの指定時間は 0.1 - 180 の範囲で設定してください。";
inline constexpr const char* kPingTimeoutRangeText =
    "PINGタイムアウトは 0.1 - 3600 の範囲で設定してください。";
inline constexpr const char* kPingIntervalRangeText =
    "PING実行間隔は 0.1 - 3600 の範囲で設定してください。";

struct SettingsWriteResult {
  bool ok = false;
  std::string message;    // when ok: the message to send
  std::string errorText;  // when not ok: the message box; nothing is sent
};

// The sections the device reported (buzzer linkage for the model's rows,
// PING, NTP), then "NORESET\r\nEND\r\n". A list without a selection sends the
// value the device last reported for it, else 0 for PINGAC and 99 ("全DO")
// for PINGDO.
//
// A field text that the write reads and that holds CR or LF inside its
// trimmed text stops the write with "<field> に改行が含まれています。改行を
// 取り除いてください。" (the field named as its label reads, a timed row as
// "<row label> の指定時間 (秒)"): sent, the line break would split the
// message, and the rest of the text would read as keys and values of its
// own. Each field is checked where the write reads it, so this and the range
// messages come in the message's order.
SettingsWriteResult ComposeSettingsWrite(const ParamBlock& block);

}  // namespace vantrel::model
