// DeviceTime: unsigned 32-bit seconds since 2000-01-01 00:00:00, no zone.
// Conversions between it, calendar readings and the clock-set datagram.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vantrel::devsim {

using DeviceTime = std::uint32_t;

// Seconds from 1970-01-01 00:00:00 to 2000-01-01 00:00:00.
inline constexpr std::int64_t kDeviceEpochUnixSeconds = 946684800;

struct CivilTime {
  int year = 2000;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// Days from 2000-01-01 to the given date of the proleptic Gregorian calendar.
std::int64_t DaysSinceDeviceEpoch(int year, int month, int day);

int DaysInMonth(int year, int month);

CivilTime CivilFromDeviceTime(DeviceTime t);

// "YYYY/MM/DD hh:mm:ss".
std::string FormatCivil(const CivilTime& c);

// The current UTC time as a DeviceTime, held to the DeviceTime range.
DeviceTime CurrentUtcDeviceTime();

// The clock-set datagram: exactly "KVTM" and 14 digits "%Y%m%d%H%M%S" of a
// valid calendar reading between 2000/01/01 00:00:00 and 2136/02/07
// 06:28:15. On success stores the reading as a DeviceTime; otherwise stores
// in *reason why the datagram is refused.
bool ParseClockSetPayload(std::string_view payload, DeviceTime* out, std::string* reason);

}  // namespace vantrel::devsim
