/*
 * Derives a record's time and text from its index alone, so lines can be produced in any order
 * without stored state.
 */
#include "event_log.h"

namespace vantrel::devsim {

namespace {

constexpr std::string_view kRecordTexts[] = {
    "DI1 ON", "DO2 OFF", "PING1 NG", "\xe9\x9b\xbb\xe6\xba\x90ON" /* 電源ON */, "alarm, DO2",
};

}  // namespace

DeviceTime LogRecordTime(std::uint64_t index) {
  // Wraps modulo 2^32 like the device's own counter.
  return static_cast<DeviceTime>(kLogBaseTime + 60 * index);
}

// The index may exceed the table: index 5 gives the same text as index 0.
std::string_view LogRecordText(std::uint64_t index) {
  return kRecordTexts[index % std::size(kRecordTexts)];
}

void AppendLogRecordLine(std::uint64_t index, std::string* out) {
  *out += std::to_string(LogRecordTime(index));
  *out += ',';
  *out += LogRecordText(index);
  *out += "\r\n";
}

}  // namespace vantrel::devsim
