// Reply assembly: the terminator lines OK and END after a line break.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "link/exchange.h"
#include "platform/memory.h"

namespace vantrel::link {

namespace {

constexpr std::string_view kOkTerminator = "\r\nOK\r\n";
constexpr std::string_view kEndTerminator = "\r\nEND\r\n";

// From this size on a reply buffer asks for large pages: one large page (2 MiB
// on x86-64) is then at most a small part of it.
constexpr std::size_t kLargeReply = 16u * 1024u * 1024u;

// The first of each terminator that begins at or after `from`. One pass over
// the line breaks finds both: a terminator is a CR LF followed by "OK\r\n"
// or "END\r\n".
struct Terminators {
  std::size_t ok = std::string::npos;
  std::size_t end = std::string::npos;
};

Terminators FindTerminators(std::string_view text, std::size_t from) {
  Terminators found;
  const char* const first = text.data();
  const char* const last = first + text.size();
  // The LF of a CR LF that begins at `from` or later.
  const char* lf = from + 1 < text.size() ? first + from + 1 : last;
  while (lf < last) {
    lf = static_cast<const char*>(std::memchr(lf, '\n', static_cast<std::size_t>(last - lf)));
    if (lf == nullptr) {
      break;
    }
    if (lf[-1] == '\r') {
      const std::string_view after(lf + 1, static_cast<std::size_t>(last - lf - 1));
      const std::size_t at = static_cast<std::size_t>(lf - 1 - first);
      if (after.starts_with(kOkTerminator.substr(2))) {
        found.ok = at;
        return found;  // the first OK wins over any END
      }
      if (found.end == std::string::npos && after.starts_with(kEndTerminator.substr(2))) {
        found.end = at;
      }
    }
    ++lf;
  }
  return found;
}

}  // namespace

void ReserveReply(std::string& reply, std::size_t bytes) {
  if (bytes <= reply.capacity()) {
    return;
  }
  reply.reserve(bytes);
  if (reply.capacity() >= kLargeReply) {
    platform::AdviseLargeBuffer(reply.data(), reply.capacity());
  }
}

bool ReplyAssembler::TakeChunk(const char* data, std::size_t n) {
  if (reply_ == nullptr) {
    return true;  // no reply wanted: the first chunk ends the exchange
  }
  const void* nul = std::memchr(data, '\0', n);
  std::size_t length =
      nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - data) : n;
  if (reply_->size() + length > reply_->capacity()) {
    // Doubling keeps the growth linear; through ReserveReply a large reply
    // keeps its large-page hint when it moves to a larger buffer.
    ReserveReply(*reply_, std::max(reply_->size() + length, 2 * reply_->capacity()));
  }
  reply_->append(data, length);
  // Removing a terminator below never moves text before this offset, and no
  // END line can begin across the removal (see the test of random cuts).
  endLinesFrom_ =
      searchedUpTo_ >= kEndTerminator.size() - 1 ? searchedUpTo_ - (kEndTerminator.size() - 1) : 0;

  // The text before searchedUpTo_ held neither terminator, so only a
  // terminator that reaches into the new text can be there now. The result
  // is the same as a search of the whole reply, in time linear in its size.
  const Terminators found = FindTerminators(*reply_, endLinesFrom_);
  if (found.ok != std::string::npos) {
    reply_->erase(found.ok, 4);  // "\r\nOK"; the line's own CR LF stays
    return true;
  }
  if (found.end != std::string::npos) {
    reply_->erase(found.end, 5);  // "\r\nEND"
    return true;
  }
  searchedUpTo_ = reply_->size();
  return false;
}

}  // namespace vantrel::link
