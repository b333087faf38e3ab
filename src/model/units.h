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

// "%.1f" of the double ms / 1000: the decimal comes from the double's exact
// value (150 gives "0.1", 450 gives "0.5"), and a double exactly halfway
// between two tenths rounds away from zero (250 gives "0.3", -1250 gives
// "-1.3"). A negative ms keeps its sign ("-0.0" for -10). Locale-free.
std::string MsToSecondsText(std::int64_t ms);

// Trims the text, reads the decimal number at its start (sign, digits, an
// optional '.' and fraction, an optional exponent; no number gives 0)
// exactly, however long, multiplies it by 10 in double precision, truncates
// toward zero and multiplies by 100. Always a whole multiple of 100; never
// wraps: beyond the range it gives kHugeMs or -kHugeMs. Locale-free.
std::int64_t SecondsTextToMs(std::string_view text);

// Leading white space, an optional sign, decimal digits up to the first other
// character; no digits give 0. A number beyond the int range saturates at
// INT_MAX or INT_MIN, so a huge value stays huge and never wraps into range.
int ReadInteger(std::string_view text);

// The text without the six ASCII white-space bytes at either end.
std::string_view TrimBlanks(std::string_view text);

}  // namespace vantrel::model
