#include "link/log_text_stream.h"

#include <algorithm>

#include "link/log_transfer.h"
#include "link/reply_assembler.h"

namespace vantrel::link {

namespace {

constexpr std::string_view kEndLine = "END\r\n";

}  // namespace

std::size_t LogTextStream::Drain(std::string_view settled) {
  if (!started_) {
    // CutLogText drops the whole text when it starts with an END line.
    if (settled.size() < kEndLine.size()) {
      return 0;
    }
    started_ = true;
    empty_ = settled.starts_with(kEndLine);
  }
  if (empty_ || failed_) {
    return settled.size();
  }
  if (settled.size() < run_) {
    return 0;
  }
  // Whole lines only: a line's bytes are made into a file line together. A
  // line longer than a run waits for its CR LF.
  const std::size_t crlf = settled.rfind("\r\n");
  if (crlf == std::string_view::npos) {
    return 0;
  }
  Hand(settled.substr(0, crlf + 2));
  return crlf + 2;
}

void LogTextStream::Finish(std::string& rest, std::size_t endLinesFrom) {
  if (!started_) {
    CutLogText(rest, endLinesFrom);
  } else if (empty_) {
    rest.clear();
  } else {
    // What was handed on holds no END line after a CR LF: the exchange
    // would have ended there (an END line it passed over for an OK stands
    // at or after endLinesFrom).
    const std::size_t p = rest.find(kEndTerminator, std::min(endLinesFrom, rest.size()));
    if (p != std::string::npos) {
      rest.resize(p + 2);
    }
  }
  if (!rest.empty() && !failed_) {
    Hand(rest);
  }
  rest.clear();
}

void LogTextStream::Hand(std::string_view run) {
  bytes_ += run.size();
  if (!lines_(run)) {
    failed_ = true;
  }
}

}  // namespace vantrel::link
