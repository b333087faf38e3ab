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
  // Integer arithmetic gives what "%.1f" gives for every non-tie value and
  // rounds the exact halves (x.x5 seconds) up, as the operator expects.
  bool negative = ms < 0;
  std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(ms) : ms;
  std::uint64_t tenths = (magnitude + 50) / 100;
  std::string text = negative ? "-" : "";
  text += std::to_string(tenths / 10);
  text += '.';
  text += static_cast<char>('0' + tenths % 10);
  return text;
}

std::int64_t SecondsTextToMs(std::string_view text) {
  text = TrimBlanks(text);
  std::size_t pos = 0;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  const std::size_t numberStart = pos;
  // The decimal order of the first significant digit, so that numbers far
  // outside the range are settled without a conversion that could overflow.
  long order = 0;
  bool seenSignificant = false;
  bool seenDigit = false;
  while (pos < text.size() && IsDigit(text[pos])) {
    seenDigit = true;
    seenSignificant = seenSignificant || text[pos] != '0';
    if (seenSignificant) {
      ++order;
    }
    ++pos;
  }
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    while (pos < text.size() && IsDigit(text[pos])) {
      seenDigit = true;
      if (!seenSignificant) {
        if (text[pos] == '0') {
          --order;
        } else {
          seenSignificant = true;
        }
      }
      ++pos;
    }
  }
  if (!seenDigit) {
    return 0;
  }
  const std::size_t mantissaEnd = pos;
  long exponent = 0;
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    std::size_t p = pos + 1;
    bool negativeExponent = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
      negativeExponent = text[p] == '-';
      ++p;
    }
    if (p < text.size() && IsDigit(text[p])) {
      while (p < text.size() && IsDigit(text[p])) {
        exponent = std::min(exponent * 10 + (text[p] - '0'), 100000L);
        ++p;
      }
      if (negativeExponent) {
        exponent = -exponent;
      }
      pos = p;
    }
  }
  if (!seenSignificant) {
    return 0;  // all digits zero
  }
  order += exponent;
  if (order > 20) {
    return negative ? -kHugeMs : kHugeMs;
  }
  if (order < -20) {
    return 0;
  }
  // The number itself, without its sign; from_chars reads it the same way in
  // every locale.
  std::string_view number = text.substr(numberStart, mantissaEnd - numberStart);
  std::string digits(number);
  if (exponent != 0) {
    digits += 'e';
    digits += std::to_string(exponent);
  }
  double value = 0;
  std::from_chars_result parsed = std::from_chars(digits.data(), digits.data() + digits.size(),
                                                  value, std::chars_format::general);
  if (parsed.ec != std::errc()) {
    return 0;
  }
  if (negative) {
    value = -value;
  }
  double tenths = value * 10;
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
