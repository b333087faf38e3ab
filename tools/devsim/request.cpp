/*
 * Cuts the received text into CR LF lines and feeds them one at a time to a state machine that
 * fills in a Request. The first line picks the path: GETPARAM finishes at once, another command
 * name collects arguments up to END, and anything else begins key/value pairs. Progress is kept
 * between calls, so a line may arrive in parts. Numbers in arguments are read leniently, without
 * an error result.
 */
#include "request.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace vantrel::devsim {

namespace {

struct KindName {
  RequestKind kind;
  const char* name;
};

constexpr KindName kKindNames[] = {
    {RequestKind::kGetParam, "GETPARAM"}, {RequestKind::kTime, "TIME"},
    {RequestKind::kLogGet, "LOGGET"},     {RequestKind::kLogDel, "LOGDEL"},
    {RequestKind::kBzTest, "BZTEST"},     {RequestKind::kWrite, "WRITE"},
};

}  // namespace

const char* RequestKindName(RequestKind kind) {
  for (const KindName& entry : kKindNames) {
    if (entry.kind == kind) {
      return entry.name;
    }
  }
  return "WRITE";
}

std::optional<RequestKind> RequestKindFromName(std::string_view name) {
  for (const KindName& entry : kKindNames) {
    if (name == entry.name) {
      return entry.kind;
    }
  }
  return std::nullopt;
}

bool RequestReader::Add(std::string_view bytes) {
  if (complete_) {
    return true;
  }
  received_.append(bytes);
  while (!complete_) {
    const std::size_t end = received_.find("\r\n", searchFrom_);
    if (end == std::string::npos) {
      // The last byte may be the CR of a line end whose LF comes next.
      searchFrom_ = std::max(lineStart_, received_.size() - (received_.empty() ? 0 : 1));
      break;
    }
    // The view points into received_, which may reallocate on the next append, so TakeLine copies
    // what it keeps.
    TakeLine(std::string_view(received_).substr(lineStart_, end - lineStart_));
    lineStart_ = searchFrom_ = end + 2;
  }
  return complete_;
}

void RequestReader::TakeLine(std::string_view line) {
  if (lines_++ == 0) {
    const std::optional<RequestKind> kind = RequestKindFromName(line);
    if (kind == RequestKind::kGetParam) {
      request_.kind = RequestKind::kGetParam;
      complete_ = true;
      return;
    }
    // "WRITE" is only the name of the kind, not a command of the device.
    if (kind.has_value() && *kind != RequestKind::kWrite) {
      request_.kind = *kind;
      command_ = true;
      return;
    }
    // No return here: the first line of a settings write is already a key, NORESET or END, and is
    // handled below.
    request_.kind = RequestKind::kWrite;
  }
  if (command_) {
    if (line == "END") {
      complete_ = true;
    } else {
      request_.arguments.emplace_back(line);
    }
    return;
  }
  // A waiting key is checked before END, so a value may itself be "END": the lines A, END, END
  // store the pair (A, END) and then finish.
  if (key_.has_value()) {
    request_.pairs.emplace_back(std::move(*key_), std::string(line));
    key_.reset();
  } else if (line == "END") {
    complete_ = true;
  } else if (line != "NORESET") {
    key_ = std::string(line);
  }
}

int AtoiPrefix(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
    ++i;
  }
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Capping at INT_MAX + 1 keeps a long run of digits from overflowing 64 bits, yet still lets
    // "-2147483648" come out exactly.
    if (value > static_cast<std::int64_t>(INT_MAX) + 1) {
      value = static_cast<std::int64_t>(INT_MAX) + 1;
    }
  }
  if (negative) {
    value = -value;
  }
  if (value > INT_MAX) {
    return INT_MAX;
  }
  return static_cast<int>(value);
}

// "5,10" gives offset 5 and count 10; without a comma the whole text is the offset and the count
// is 0, which selects no records.
void ParseLogRange(std::string_view text, int* offset, int* count) {
  const std::size_t comma = text.find(',');
  *offset = AtoiPrefix(text.substr(0, comma));
  *count = comma == std::string_view::npos ? 0 : AtoiPrefix(text.substr(comma + 1));
}

}  // namespace vantrel::devsim
