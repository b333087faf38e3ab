// The settings-write message: one text composed from the whole parameter
// block, or the message box text of the range check that stops the write.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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
  // When not ok: the refused field as the settings file names it
  // (buzzer.DI1.seconds, ping.timeout, ping.host1, ntp.server1).
  std::string field;
};

// The sections the device reported (buzzer linkage for the model's rows,
// PING, NTP), then "NORESET\r\nEND\r\n". A list without a selection sends the
// value the device last reported for it, else 0 for PINGAC and 99 ("全DO")
// for PINGDO.
//
// A PING host or NTP server whose trimmed text holds a CR LF pair stops the
// write with "<field> に改行が含まれています。改行を取り除いてください。"
// (the field named as its label reads): sent, the pair would end the value's
// line early and the rest would read as keys and values of their own. A lone
// CR or LF splits no line of a CR LF framed message and is sent as it stands
// (a unit may report one). The numeric texts are read as numbers and never
// reach the wire, so they are never refused for line breaks. Fields are
// checked where the write reads them, so this and the range messages come in
// the message's order.
SettingsWriteResult ComposeSettingsWrite(const ParamBlock& block);

// Whether a value text, trimmed as the write sends it, holds a CR LF pair:
// the one thing that can split the message. The window's write and the
// command line's import both refuse such a text.
bool SplitsMessageLine(std::string_view text);

}  // namespace vantrel::model
