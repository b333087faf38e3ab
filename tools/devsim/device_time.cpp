/*
 * Converts between 32-bit device seconds, calendar fields and the clock-set text. Dates go through
 * a day count based on 1970, which is then shifted to the 2000 epoch, and the time of day is added
 * or split off as seconds. Calendar arithmetic is done in 64 bits, so an out-of-range date can be
 * detected before the result is narrowed.
 */
#include "device_time.h"

#include <cstdio>
#include <ctime>

namespace vantrel::devsim {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::int64_t kDeviceTimeMax = 4294967295;

// Days since 1970-01-01 of a proleptic Gregorian date (era-based method:
// years of March to February in 400-year eras of 146097 days).
constexpr std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  // January and February count as the end of the previous year, which puts the leap day last in
  // the year: 2000-01-01 is handled with y = 1999.
  y -= m <= 2 ? 1 : 0;
  // Integer division truncates toward zero, so negative years are shifted first to round down: y =
  // -1 gives era -1, not 0.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yearOfEra = y - era * 400;
  // Months count from March as 0, so January is 10: (153 * 10 + 2) / 5 = 306 days precede it.
  const std::int64_t dayOfYear = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // For 2000-01-01: era 4, day of era 146037, so 584388 + 146037 - 719468 = 10957.
  return era * 146097 + dayOfEra - 719468;
}

// The inverse: a day count since 1970-01-01 to year, month and day.
void CivilFromDays(std::int64_t z, CivilTime* c) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t dayOfEra = z - era * 146097;
  // The leap days are taken out before dividing by 365. Without that, the last day of an era,
  // 146096, would give year 400 instead of 399.
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t mp = (5 * dayOfYear + 2) / 153;
  c->day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
  c->month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  c->year = static_cast<int>(yearOfEra + era * 400 + (c->month <= 2 ? 1 : 0));
}

constexpr std::int64_t kEpochDays = DaysFromCivil(2000, 1, 1);

bool IsLeapYear(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The caller must have checked that the text holds digits only; at most four are passed, so the
// int cannot overflow.
int Digits(std::string_view text) {
  int value = 0;
  for (char ch : text) {
    value = value * 10 + (ch - '0');
  }
  return value;
}

}  // namespace

std::int64_t DaysSinceDeviceEpoch(int year, int month, int day) {
  return DaysFromCivil(year, month, day) - kEpochDays;
}

// The month must be 1 to 12, since it indexes the table directly.
int DaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && IsLeapYear(year)) {
    return 29;
  }
  return kDays[month - 1];
}

CivilTime CivilFromDeviceTime(DeviceTime t) {
  CivilTime c;
  CivilFromDays(kEpochDays + t / kSecondsPerDay, &c);
  const int secondOfDay = static_cast<int>(t % kSecondsPerDay);
  c.hour = secondOfDay / 3600;
  c.minute = secondOfDay % 3600 / 60;
  c.second = secondOfDay % 60;
  return c;
}

std::string FormatCivil(const CivilTime& c) {
  char text[64];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", c.year, c.month, c.day, c.hour,
                c.minute, c.second);
  return text;
}

// A system clock before 2000 gives 0, and one past the 32-bit range gives the maximum rather than
// a wrapped value.
DeviceTime CurrentUtcDeviceTime() {
  const std::int64_t since =
      static_cast<std::int64_t>(std::time(nullptr)) - kDeviceEpochUnixSeconds;
  if (since < 0) {
    return 0;
  }
  return static_cast<DeviceTime>(since > kDeviceTimeMax ? kDeviceTimeMax : since);
}

bool ParseClockSetPayload(std::string_view payload, DeviceTime* out, std::string* reason) {
  // The exact length, 4 + 14 bytes, is settled first because the fixed offsets below rely on it.
  if (payload.size() != 18) {
    *reason = "expected 18 bytes, got " + std::to_string(payload.size());
    return false;
  }
  if (payload.substr(0, 4) != "KVTM") {
    *reason = "does not begin with KVTM";
    return false;
  }
  const std::string_view digits = payload.substr(4);
  for (char ch : digits) {
    if (ch < '0' || ch > '9') {
      *reason = "the time text holds a character that is not a digit";
      return false;
    }
  }
  CivilTime c;
  c.year = Digits(digits.substr(0, 4));
  c.month = Digits(digits.substr(4, 2));
  c.day = Digits(digits.substr(6, 2));
  c.hour = Digits(digits.substr(8, 2));
  c.minute = Digits(digits.substr(10, 2));
  c.second = Digits(digits.substr(12, 2));
  // The month has to be checked before the day, because DaysInMonth uses it as an index.
  if (c.month < 1 || c.month > 12) {
    *reason = "month " + std::to_string(c.month) + " is not 1 to 12";
    return false;
  }
  if (c.day < 1 || c.day > DaysInMonth(c.year, c.month)) {
    *reason = "day " + std::to_string(c.day) + " does not exist in month " +
              std::to_string(c.month) + " of " + std::to_string(c.year);
    return false;
  }
  if (c.hour > 23 || c.minute > 59 || c.second > 59) {
    *reason = "the time of day is out of range";
    return false;
  }
  const std::int64_t seconds = DaysSinceDeviceEpoch(c.year, c.month, c.day) * kSecondsPerDay +
                               std::int64_t{c.hour} * 3600 + std::int64_t{c.minute} * 60 + c.second;
  // Years before 2000 pass the checks above and are refused here, as their day count is negative.
  if (seconds < 0 || seconds > kDeviceTimeMax) {
    *reason = "the reading lies outside 2000/01/01 00:00:00 to 2136/02/07 06:28:15";
    return false;
  }
  *out = static_cast<DeviceTime>(seconds);
  return true;
}

}  // namespace vantrel::devsim
