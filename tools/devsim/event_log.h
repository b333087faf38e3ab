// The event log's records, computed from their index so that a log of any
// size costs no memory: record i happened at kLogBaseTime + 60 * i.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "device_time.h"

namespace vantrel::devsim {

// 2024/04/01 00:00:00.
inline constexpr DeviceTime kLogBaseTime = 765244800;

DeviceTime LogRecordTime(std::uint64_t index);

// Cycles through a few event texts, one with a comma and one in Japanese.
std::string_view LogRecordText(std::uint64_t index);

// Appends the record's line of the LOGGET reply: "secs,text\r\n".
void AppendLogRecordLine(std::uint64_t index, std::string* out);

}  // namespace vantrel::devsim
