// Reply assembly: the terminator lines OK and END after a line break.
#include "link/reply_assembler.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/memory.h"

namespace vantrel::link {

namespace {

// A reply that needs more room than this gets the whole cap at once, in
// large pages. A large page (2 MiB on x86-64) is taken whole when the reply
// first touches it, so the last one may be mostly empty: against a reply this
// large that is a small part, and first touching memory in large pages costs
// far less.
constexpr std::size_t kWholeCapFrom = std::size_t{1024} * 1024;

constexpr std::size_t kBlock = 64;

// Whether the block at `at` holds an LF followed by O or E (the byte after
// the block counts as the follower of its last byte). Without branches, so
// that the compiler compares many bytes at once.
bool BlockMayHoldTerminator(const char* at) {
  unsigned char any = 0;
  for (std::size_t k = 0; k < kBlock; ++k) {
    const unsigned char lf = at[k] == '\n' ? 0xFF : 0;
    const unsigned char follower = at[k + 1] == 'O' || at[k + 1] == 'E' ? 0xFF : 0;
    any |= lf & follower;
  }
  return any != 0;
}

// The first of each terminator found so far.
struct Terminators {
  std::size_t ok = std::string::npos;
  std::size_t end = std::string::npos;

  // Notes a terminator whose CR LF ends at text[lf], when there is one. True
  // once the search is over: the first OK wins over any END.
  bool NoteAt(std::string_view text, std::size_t lf) {
    if (text[lf] != '\n' || text[lf - 1] != '\r') {
      return false;
    }
    const std::string_view after = text.substr(lf + 1);
    if (after.starts_with(kOkTerminator.substr(2))) {
      ok = lf - 1;
      return true;
    }
    if (end == std::string::npos && after.starts_with(kEndTerminator.substr(2))) {
      end = lf - 1;
    }
    return false;
  }
};

// The first of each terminator that begins at or after `from`, in one pass:
// a terminator is a CR LF followed by "OK\r\n" or "END\r\n". Block by block,
// each looked at byte by byte only when it holds an LF followed by O or E: a
// log reply has a line break every 20 bytes or so but hardly ever one of
// these, and a call or a branch per line break would cost more than the
// receive itself.
Terminators FindTerminators(std::string_view text, std::size_t from) {
  Terminators found;
  std::size_t i = from + 1;  // the LF of a CR LF that begins at `from` or later
  for (; i + kBlock + 1 <= text.size(); i += kBlock) {
    if (BlockMayHoldTerminator(text.data() + i)) {
      for (std::size_t lf = i; lf < i + kBlock; ++lf) {
        if (found.NoteAt(text, lf)) {
          return found;
        }
      }
    }
  }
  for (; i < text.size(); ++i) {
    if (found.NoteAt(text, i)) {
      return found;
    }
  }
  return found;
}

}  // namespace

bool MayHoldTerminator(std::string_view text) {
  std::size_t i = 0;
  for (; i + kBlock + 1 <= text.size(); i += kBlock) {
    if (BlockMayHoldTerminator(text.data() + i)) {
      return true;
    }
  }
  for (; i + 1 < text.size(); ++i) {
    if (text[i] == '\n' && (text[i + 1] == 'O' || text[i + 1] == 'E')) {
      return true;
    }
  }
  return false;
}

void ReserveReply(std::string& reply, std::size_t bytes) {
  if (bytes <= reply.capacity()) {
    return;
  }
  // Growing copies the reply and first touches fresh memory, which costs
  // more than the receive itself. Past kWholeCapFrom the buffer is the whole
  // cap at once: a large reply is never copied, only the pages it fills cost
  // memory, and a reply costs at most the cap and its last piece. The room
  // it does not fill is only address space.
  if (bytes <= kWholeCapFrom) {
    reply.reserve(bytes);
    return;
  }
  reply.reserve(std::max(bytes, kMaxExchangeReply + kExchangeChunk));
  platform::AdviseLargeBuffer(reply.data(), reply.capacity());
}

bool ReplyAssembler::TakeChunk(const char* data, std::size_t n) {
  if (reply_ == nullptr) {
    return true;  // no reply wanted: the first chunk ends the exchange
  }
  const void* nul = std::memchr(data, '\0', n);
  std::size_t length =
      nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - data) : n;
  if (reply_->size() + length > reply_->capacity()) {
    // Four times the room: a small reply is copied about half as often as
    // when doubling. Never past what an exchange collects (the cap and one
    // chunk). Through ReserveReply a reply past kWholeCapFrom takes the
    // whole cap at once, in large pages.
    const std::size_t room = std::min(4 * reply_->capacity(), kMaxExchangeReply + kExchangeChunk);
    ReserveReply(*reply_, std::max(reply_->size() + length, room));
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
  if (drain_ != nullptr && *drain_) {
    Drain();
  }
  return false;
}

// Why the segments of one large receive are the receives of a loop of
// kExchangeChunk-byte receives. A stream receive returns what is queued at
// that moment, up to the size asked for; it waits only while nothing is.
// A large receive that returns n bytes therefore took what was queued. A
// kExchangeChunk loop reading at that moment gets floor(n / kExchangeChunk)
// full receives (each still finds at least that much queued), then, when
// n mod kExchangeChunk bytes remain, one short receive of exactly those, as
// nothing more was queued; the bytes that arrive after are the next
// receive's for both. So the cuts, and with them where a NUL's drop ends,
// are the loop's whenever it reads faster than bytes arrive: in particular
// a reply that trickles in pieces shorter than a segment is cut at the same
// bytes. A loop that is slower than the peer could see other cuts, set by
// timing alone, which no device can count on. Each segment is then taken as
// the loop takes a receive: terminator search, cap and growth of the reply
// segment by segment, and nothing after the segment that ends the reply.
ReplyAssembler::Taken ReplyAssembler::TakeReceived(const char* data, std::size_t n,
                                                   const ReceivedPieceObserver& onPiece) {
  for (std::size_t at = 0; at < n; at += kExchangeChunk) {
    const std::size_t length = std::min(kExchangeChunk, n - at);
    if (onPiece) {
      onPiece(std::string_view(data + at, length));
    }
    if (TakeChunk(data + at, length)) {
      return Taken::kComplete;
    }
    if (ReplySize() > kMaxExchangeReply) {
      return Taken::kTooLarge;
    }
  }
  return Taken::kMore;
}

void ReplyAssembler::Drain() {
  // The next chunk's search starts this far before the end, and a
  // terminator it finds is removed there: the bytes before stay as they are.
  const std::size_t settled =
      searchedUpTo_ >= kEndTerminator.size() - 1 ? searchedUpTo_ - (kEndTerminator.size() - 1) : 0;
  const std::size_t taken =
      std::min(settled, (*drain_)(std::string_view(*reply_).substr(0, settled)));
  if (taken != 0) {
    reply_->erase(0, taken);
    searchedUpTo_ -= taken;
    drained_ += taken;
  }
}

}  // namespace vantrel::link
