// What the device does for each request, and the reply it gives.
#pragma once

#include <cstdint>
#include <string>

#include "console.h"
#include "device_state.h"
#include "request.h"

namespace vantrel::devsim {

// A reply in three parts, so that faults can cut or split it at its
// terminator and a long log can be streamed rather than built in memory.
struct Reply {
  std::string head;  // everything before the record lines
  // LOGGET's record lines, computed from their indexes [firstRecord, endRecord).
  std::uint64_t firstRecord = 0;
  std::uint64_t endRecord = 0;
  std::string terminator;  // "END\r\n\r\n", "END\r\n" or "OK\r\n"
};

// Carries out the request on the device and returns its reply:
//   GETPARAM  the pairs, then "END\r\n\r\n"
//   TIME      "TIME\r\n<secs>\r\n", then "END\r\n"
//   LOGGET    "LOGGET\r\n", one "secs,text\r\n" per record in [offset,
//             offset+count) held to the log, then "END\r\n"
//   LOGDEL    empties the log; "OK\r\n"
//   BZTEST    prints "buzzer N ms"; "OK\r\n"
//   write     stores the values of the keys the device has; "OK\r\n"
Reply AnswerRequest(const Request& request, DeviceState& state, Console& console);

}  // namespace vantrel::devsim
