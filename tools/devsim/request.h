// The requests the device understands, and how a received text becomes one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantrel::devsim {

// Every request other than the five commands is a settings write.
enum class RequestKind { kGetParam, kTime, kLogGet, kLogDel, kBzTest, kWrite };

// "GETPARAM", "TIME", "LOGGET", "LOGDEL", "BZTEST" or "WRITE".
const char* RequestKindName(RequestKind kind);
std::optional<RequestKind> RequestKindFromName(std::string_view name);

using KeyValue = std::pair<std::string, std::string>;

struct Request {
  RequestKind kind = RequestKind::kWrite;
  // The lines between the command line and END (LOGGET's range, BZTEST's
  // duration); empty for GETPARAM and the settings write.
  std::vector<std::string> arguments;
  // The settings write's key/value pairs in the order received.
  std::vector<KeyValue> pairs;
};

// Whether `received` holds a whole request yet. GETPARAM is complete with its
// one line; the commands end at their line END; the settings write is pairs
// of lines (key, value) up to the line END in a key's place, where NORESET
// stands alone without a value. Lines end with CR LF; anything after the end
// of the request (the empty line after TIME's and LOGGET's END) is ignored.
bool ParseRequest(std::string_view received, Request* out);

// atoi reading: leading blanks, an optional sign, decimal digits up to the
// first other character; 0 without digits; held to the int range.
int AtoiPrefix(std::string_view text);

// LOGGET's argument "offset,count".
void ParseLogRange(std::string_view text, int* offset, int* count);

}  // namespace vantrel::devsim
