/*
 * Carries out a parsed request against the shared device state and builds the reply to send back.
 * The request's kind picks the branch; log deletion, the buzzer test and settings writes also put
 * a line on the console. A log request yields only a range of record indexes, so its record text
 * is not built here.
 */
#include "reply.h"

#include <algorithm>

namespace vantrel::devsim {

namespace {

constexpr const char* kOk = "OK\r\n";

Reply LogRecords(const Request& request, DeviceState& state) {
  int offset = 0;
  int count = 0;
  if (!request.arguments.empty()) {
    ParseLogRange(request.arguments[0], &offset, &count);
  }
  // The sum is taken in 64 bits because offset and count can each be as large as INT_MAX. With 40
  // records, "35,10" gives [35, 40) and "-5,10" gives [0, 5).
  const std::int64_t begin = std::max<std::int64_t>(offset, 0);
  const std::int64_t end =
      std::min<std::int64_t>(static_cast<std::int64_t>(offset) + count, state.LogCount());
  Reply reply{"LOGGET\r\n", 0, 0, "END\r\n"};
  // An offset past the log or a negative count leaves both indexes 0, so no negative end is cast
  // to unsigned.
  if (end > begin) {
    reply.firstRecord = static_cast<std::uint64_t>(begin);
    reply.endRecord = static_cast<std::uint64_t>(end);
  }
  return reply;
}

}  // namespace

Reply AnswerRequest(const Request& request, DeviceState& state, Console& console) {
  switch (request.kind) {
    case RequestKind::kGetParam:
      return Reply{state.ParamPairsText(), 0, 0, "END\r\n\r\n"};
    case RequestKind::kTime:
      return Reply{"TIME\r\n" + std::to_string(state.ClockNow()) + "\r\n", 0, 0, "END\r\n"};
    case RequestKind::kLogGet:
      return LogRecords(request, state);
    case RequestKind::kLogDel:
      state.DeleteLog();
      console.Out("log deleted");
      return Reply{"", 0, 0, kOk};
    case RequestKind::kBzTest: {
      const int ms = request.arguments.empty() ? 0 : AtoiPrefix(request.arguments[0]);
      console.Out("buzzer " + std::to_string(ms) + " ms");
      return Reply{"", 0, 0, kOk};
    }
    case RequestKind::kWrite: {
      const int stored = state.ApplySettings(request.pairs);
      console.Out("settings written: " + std::to_string(stored) + " of " +
                  std::to_string(request.pairs.size()) + " keys stored");
      return Reply{"", 0, 0, kOk};
    }
  }
  return Reply{"", 0, 0, kOk};
}

}  // namespace vantrel::devsim
