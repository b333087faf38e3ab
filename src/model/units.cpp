#include "model/units.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <system_error>

namespace vantrel::model {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Beyond this, ten times the seconds no longer fit the 64-bit result after
// the final multiplication by 100; such numbers are simply huge.
constexpr double kLargestTenths = 1e16;

// Whether a number that fits no double (digits, an optional '.' and
// fraction, an optional exponent) is at least 1 in magnitude, that is,
// whether it is too large rather than too small. Only the order of its first
// significant digit counts; the exponent saturates far beyond anything the
// digits of any text in memory can take back (and ten times the cap still
// fits 64 bits).
bool AtLeastOne(std::string_view number) {
  constexpr std::int64_t kExponentCap = INT64_C(100000000000000000);  // 1e17
  std::size_t pos = 0;
  std::int64_t order = 0;  // 1 for 1..9.x, 0 for 0.1..0.9x, -1 for 0.0x
  bool seenSignificant = false;
  while (pos < number.size() && IsDigit(number[pos])) {
    seenSignificant = seenSignificant || number[pos] != '0';
    order += seenSignificant ? 1 : 0;
    ++pos;
  }
  if (pos < number.size() && number[pos] == '.') {
    ++pos;
    while (pos < number.size() && IsDigit(number[pos]) && !seenSignificant) {
      seenSignificant = number[pos] != '0';
      order -= seenSignificant ? 0 : 1;
      ++pos;
    }
    while (pos < number.size() && IsDigit(number[pos])) {
      ++pos;
    }
  }
  std::int64_t exponent = 0;
  if (pos < number.size() && (number[pos] == 'e' || number[pos] == 'E')) {
    ++pos;
    bool negativeExponent = false;
    if (pos < number.size() && (number[pos] == '+' || number[pos] == '-')) {
      negativeExponent = number[pos] == '-';
      ++pos;
    }
    while (pos < number.size() && IsDigit(number[pos])) {
      exponent = std::min(exponent * 10 + (number[pos] - '0'), kExponentCap);
      ++pos;
    }
    if (negativeExponent) {
      exponent = -exponent;
    }
  }
  return order + exponent > 0;
}

}  // namespace

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && IsBlank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

std::string MsToSecondsText(std::int64_t ms) {
  const double seconds = static_cast<double>(ms) / 1000;
  // The one decimal comes from the double's exact binary value, as "%.1f"
  // gives it: 0.15 is 0.1499999... (150 shows "0.1") and 0.45 is
  // 0.4500000...01 (450 shows "0.5"). A double exactly halfway between two
  // tenths is an odd number of quarters (x.25, x.75: 250, 750, 1250 ms);
  // C libraries settle those differently, so they are rounded away from zero
  // here (250 shows "0.3").
  const double quarters = seconds * 4;  // exact: a power of two
  if (quarters == std::trunc(quarters) && std::fmod(quarters, 2.0) != 0) {
    // An odd count of quarters is below 2^53 and exact in an integer.
    const auto magnitude = static_cast<std::int64_t>(std::fabs(quarters));
    const std::int64_t tenths = (5 * magnitude + 1) / 2;  // 2.5 per quarter, the half up
    std::string text = seconds < 0 ? "-" : "";
    text += std::to_string(tenths / 10);
    text += '.';
    text += static_cast<char>('0' + tenths % 10);
    return text;
  }
  // to_chars writes what "%.1f" writes in the "C" locale, whatever the
  // process's locale (Qt sets it from the environment).
  char text[64];
  const std::to_chars_result written =
      std::to_chars(text, text + sizeof text, seconds, std::chars_format::fixed, 1);
  return std::string(text, written.ptr);
}

std::int64_t SecondsTextToMs(std::string_view text) {
  text = TrimBlanks(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // A number starts with a digit or a point; from_chars alone would also take
  // "inf", "nan" and a second sign.
  if (text.empty() || !(IsDigit(text.front()) || text.front() == '.')) {
    return 0;
  }
  // from_chars reads the longest decimal number at the start exactly, however
  // many digits it has, and the same way in every locale.
  double value = 0;
  const std::from_chars_result parsed =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (parsed.ec == std::errc::result_out_of_range) {
    const std::string_view number(text.data(), static_cast<std::size_t>(parsed.ptr - text.data()));
    if (!AtLeastOne(number)) {
      return 0;
    }
    return negative ? -kHugeMs : kHugeMs;
  }
  if (parsed.ec != std::errc()) {
    return 0;  // no digits: "." or ".e5"
  }
  const double tenths = (negative ? -value : value) * 10;
  if (tenths >= kLargestTenths) {
    return kHugeMs;
  }
  if (tenths <= -kLargestTenths) {
    return -kHugeMs;
  }
  return static_cast<std::int64_t>(std::trunc(tenths)) * 100;
}

int ReadInteger(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && IsBlank(text[pos])) {
    ++pos;
  }
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  // Accumulated as a magnitude that stops growing just past the int range.
  std::int64_t magnitude = 0;
  constexpr std::int64_t kCap = static_cast<std::int64_t>(INT_MAX) + 1;
  while (pos < text.size() && IsDigit(text[pos])) {
    magnitude = std::min(magnitude * 10 + (text[pos] - '0'), kCap);
    ++pos;
  }
  if (negative) {
    return static_cast<int>(-magnitude);  // -(INT_MAX + 1) is INT_MIN
  }
  return static_cast<int>(std::min<std::int64_t>(magnitude, INT_MAX));
}

}  // namespace vantrel::model
