// Local time with the zone's rules, and the zone's standard-time offset.
#pragma once

#include <cstdint>
#include <ctime>

namespace vantrel::platform {

// Converts seconds since 1970-01-01 00:00:00 UTC to the local broken-down
// time, with the zone's daylight-saving rules. False when it cannot.
bool ToLocalTime(std::int64_t secondsSinceEpoch, std::tm* out);

// The zone's standard-time bias in minutes (UTC minus local standard time),
// without any daylight-saving adjustment: -540 for UTC+9, 210 for UTC-3:30.
int StandardTimeBiasMinutes();

// Whole hours of the zone's standard offset from UTC (the bias divided by
// -60, truncated toward zero; summer time not counted): the offset that
// device times get when nobody chose another.
int StandardOffsetHours();

}  // namespace vantrel::platform
