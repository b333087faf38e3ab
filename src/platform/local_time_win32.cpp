// Local time through the system's time-zone setting, with its daylight-saving
// rules for the year of the moment converted.
#include <windows.h>

#include "platform/local_time.h"

namespace vantrel::platform {

namespace {

// Seconds from 1601-01-01 (the start of FILETIME) to 1970-01-01.
constexpr std::int64_t kFileTimeEpochOffset = 11644473600;
constexpr std::int64_t kTicksPerSecond = 10000000;
// FILETIME ends at 2^63 - 1 ticks of 100 ns, in the year 30828.
constexpr std::int64_t kLastConvertibleSecond = 910692730085;

int DayOfYear(int year, int month, int day) {
  static const int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return kDaysBefore[month - 1] + day - 1 + (leap && month > 2 ? 1 : 0);
}

}  // namespace

bool ToLocalTime(std::int64_t secondsSinceEpoch, std::tm* out) {
  if (secondsSinceEpoch < -kFileTimeEpochOffset || secondsSinceEpoch > kLastConvertibleSecond) {
    return false;
  }
  const auto ticks =
      static_cast<std::uint64_t>((secondsSinceEpoch + kFileTimeEpochOffset) * kTicksPerSecond);
  FILETIME utcFile{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  SYSTEMTIME utc{};
  SYSTEMTIME local{};
  if (!FileTimeToSystemTime(&utcFile, &utc)) {
    return false;
  }
  // The zone's rules for the year of the moment (a zone may change its rules
  // from year to year); the rules in force now when the year's are unknown.
  DYNAMIC_TIME_ZONE_INFORMATION zone{};
  TIME_ZONE_INFORMATION rules{};
  const bool haveYearRules = GetDynamicTimeZoneInformation(&zone) != TIME_ZONE_ID_INVALID &&
                             GetTimeZoneInformationForYear(utc.wYear, &zone, &rules);
  if (!haveYearRules && GetTimeZoneInformation(&rules) == TIME_ZONE_ID_INVALID) {
    return false;
  }
  FILETIME localFile{};
  if (!SystemTimeToTzSpecificLocalTime(&rules, &utc, &local) ||
      !SystemTimeToFileTime(&local, &localFile)) {
    return false;
  }
  const auto localTicks =
      (static_cast<std::uint64_t>(localFile.dwHighDateTime) << 32) | localFile.dwLowDateTime;
  const auto offsetMinutes =
      (static_cast<std::int64_t>(localTicks) - static_cast<std::int64_t>(ticks)) /
      (kTicksPerSecond * 60);
  std::tm result{};
  result.tm_year = local.wYear - 1900;
  result.tm_mon = local.wMonth - 1;
  result.tm_mday = local.wDay;
  result.tm_hour = local.wHour;
  result.tm_min = local.wMinute;
  result.tm_sec = local.wSecond;
  result.tm_wday = local.wDayOfWeek;
  result.tm_yday = DayOfYear(local.wYear, local.wMonth, local.wDay);
  result.tm_isdst = offsetMinutes != -(rules.Bias + rules.StandardBias) ? 1 : 0;
  *out = result;
  return true;
}

}  // namespace vantrel::platform
