#include "request.h"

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

// The complete lines of the text, without their CR LF.
std::vector<std::string_view> CompleteLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find("\r\n"); end != std::string_view::npos;
       end = text.find("\r\n", start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

bool ParseCommand(RequestKind kind, const std::vector<std::string_view>& lines, Request* out) {
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (lines[i] == "END") {
      out->kind = kind;
      out->arguments.assign(lines.begin() + 1, lines.begin() + i);
      out->pairs.clear();
      return true;
    }
  }
  return false;
}

bool ParseSettingsWrite(const std::vector<std::string_view>& lines, Request* out) {
  std::vector<KeyValue> pairs;
  std::size_t i = 0;
  while (i < lines.size()) {
    if (lines[i] == "END") {
      out->kind = RequestKind::kWrite;
      out->arguments.clear();
      out->pairs = std::move(pairs);
      return true;
    }
    if (lines[i] == "NORESET") {
      ++i;
      continue;
    }
    if (i + 1 >= lines.size()) {
      break;  // the value line has not arrived yet
    }
    pairs.emplace_back(std::string(lines[i]), std::string(lines[i + 1]));
    i += 2;
  }
  return false;
}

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

bool ParseRequest(std::string_view received, Request* out) {
  const std::vector<std::string_view> lines = CompleteLines(received);
  if (lines.empty()) {
    return false;
  }
  const std::optional<RequestKind> kind = RequestKindFromName(lines[0]);
  if (kind == RequestKind::kGetParam) {
    *out = Request{RequestKind::kGetParam, {}, {}};
    return true;
  }
  // "WRITE" is only the name of the kind, not a command of the device.
  if (kind.has_value() && *kind != RequestKind::kWrite) {
    return ParseCommand(*kind, lines, out);
  }
  return ParseSettingsWrite(lines, out);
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

void ParseLogRange(std::string_view text, int* offset, int* count) {
  const std::size_t comma = text.find(',');
  *offset = AtoiPrefix(text.substr(0, comma));
  *count = comma == std::string_view::npos ? 0 : AtoiPrefix(text.substr(comma + 1));
}

}  // namespace vantrel::devsim
