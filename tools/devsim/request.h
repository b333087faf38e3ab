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

// Reads one request from its bytes as they arrive, looking at each byte once
// however the request is split into reads (a request near the size cap
// would otherwise be read again after every piece).
//
// GETPARAM is complete with its one line; the commands end at their line
// END; the settings write is pairs of lines (key, value) up to the line END
// in a key's place, where NORESET stands alone without a value. Lines end
// with CR LF; anything after the end of the request (the empty line after
// TIME's and LOGGET's END) is ignored.
class RequestReader {
 public:
  // Takes the next bytes. True once the request is whole (then request()
  // holds it and further bytes are ignored).
  bool Add(std::string_view bytes);

  bool complete() const { return complete_; }
  const Request& request() const { return request_; }
  // Every byte taken so far.
  const std::string& received() const { return received_; }

 private:
  void TakeLine(std::string_view line);

  std::string received_;
  std::size_t lineStart_ = 0;       // where the line not yet ended starts
  std::size_t searchFrom_ = 0;      // no CR LF starts before this
  std::size_t lines_ = 0;           // complete lines taken
  bool command_ = false;            // a command (not GETPARAM, not a settings write)
  std::optional<std::string> key_;  // a settings write's key waiting for its value
  bool complete_ = false;
  Request request_;
};

// atoi reading: leading blanks, an optional sign, decimal digits up to the
// first other character; 0 without digits; held to the int range.
int AtoiPrefix(std::string_view text);

// LOGGET's argument "offset,count".
void ParseLogRange(std::string_view text, int* offset, int* count);

}  // namespace vantrel::devsim
