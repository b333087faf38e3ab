// Durations and integers as the device and the screen write them: whole
// milliseconds on the wire, seconds with one decimal on screen, and integers
// read the way the device's replies and the edits are read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vantrel::model {

// The value SecondsTextToMs gives for a number too large for the range: above
// every maximum (and its negative below every minimum), far from wrapping.
inline constexpr std::int64_t kHugeMs = INT64_C(1000000000000000000);

// "%.1f" of ms / 1000; an exact half at the second decimal rounds away from
// zero (250 gives "0.3"). A negative ms keeps its sign ("-0.0" for -10).
std::string MsToSecondsText(std::int64_t ms);

// Trims the text, reads a decimal number from its start (sign, digits, an
// optional '.' and fraction, an optional exponent; no number gives 0),
// multiplies it by 10 in double precision, truncates toward zero and
// multiplies by 100. Always a whole multiple of 100; never wraps: beyond the
// range it gives kHugeMs or -kHugeMs.
std::int64_t SecondsTextToMs(std::string_view text);

// Leading white space, an optional sign, decimal digits up to the first other
// character; no digits give 0. A number beyond the int range saturates at
// INT_MAX or INT_MIN, so a huge value stays huge and never wraps into range.
int ReadInteger(std::string_view text);

// The text without the six ASCII white-space bytes at either end.
std::string_view TrimBlanks(std::string_view text);

}  // namespace vantrel::model
