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

// Searches text for needle, starting far enough before `from` that a needle
// straddling the earlier end of the text is still found.
std::size_t FindFrom(const std::string& text, std::string_view needle, std::size_t from) {
  std::size_t start = from >= needle.size() - 1 ? from - (needle.size() - 1) : 0;
  return text.find(needle, start);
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
  std::size_t p = FindFrom(*reply_, kOkTerminator, searchedUpTo_);
  if (p != std::string::npos) {
    reply_->erase(p, 4);  // "\r\nOK"; the line's own CR LF stays
    return true;
  }
  p = FindFrom(*reply_, kEndTerminator, searchedUpTo_);
  if (p != std::string::npos) {
    reply_->erase(p, 5);  // "\r\nEND"
    return true;
  }
  searchedUpTo_ = reply_->size();
  return false;
}

}  // namespace vantrel::link
