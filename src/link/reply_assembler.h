// Reply assembly: the terminator lines OK and END after a line break, kept
// apart from the socket so that it can be tested on its own.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace vantrel::link {

// The most bytes one receive of the reply loop delivers: the reply is
// assembled chunk by chunk of this size.
inline constexpr std::size_t kExchangeChunk = 1023;

// The longest reply ExchangeCommand collects: far above a log of a million
// records (about 40 MiB). A device that goes on past it fails the exchange
// with code 4 and detail 10055 (no buffer space).
inline constexpr std::size_t kMaxExchangeReply = std::size_t{256} * 1024 * 1024;

// The lines that end a reply, each after a line break of the text.
inline constexpr std::string_view kOkTerminator = "\r\nOK\r\n";
inline constexpr std::string_view kEndTerminator = "\r\nEND\r\n";

// Told of every piece of the reply as it arrives, on the exchange's thread. A
// piece is one kExchangeChunk segment of a receive as it arrived (NUL bytes
// and all), the unit the reply is assembled in; a receive's segments after
// the one that completes the reply are not pieces of it and are not shown.
using ReceivedPieceObserver = std::function<void(std::string_view piece)>;

// Takes the front of a reply while the rest is still arriving, so that a long
// reply need not be held whole. Called after each received piece that did
// not complete the reply, with the front that no terminator found later can
// reach into (terminator search and removal only touch the bytes after it);
// returns how many of its first bytes it took, which then leave the reply.
using ReplyDrain = std::function<std::size_t(std::string_view settled)>;

// Makes room for a reply of at least `bytes` bytes; more than 1 MiB makes room
// for the whole cap and one chunk at once, so that no large reply is copied
// on its way to the cap, and asks the OS for large pages for it
// (platform::AdviseLargeBuffer); only the pages the reply touches cost memory.
void ReserveReply(std::string& reply, std::size_t bytes);

// Whether text may hold a terminator ("\r\nOK\r\n" or "\r\nEND\r\n"): an LF
// followed by O or E. Cheap enough for every byte of a long reply, where a
// search that stops at each line break is not.
bool MayHoldTerminator(std::string_view text);

// Feed it chunks, or whole receives; it reports when the reply is complete.
class ReplyAssembler {
 public:
  // drain, when given and set, takes the settled front of the reply after
  // each chunk that did not complete it (see ReplyDrain).
  explicit ReplyAssembler(std::string* reply, const ReplyDrain* drain = nullptr)
      : reply_(reply), drain_(drain) {}

  // Takes one received chunk of n bytes (the text up to its first NUL byte).
  // Returns true when the reply is complete. A reply that outgrows its buffer
  // grows fourfold, past 1 MiB to the cap at once (ReserveReply), never past
  // the cap and one chunk.
  bool TakeChunk(const char* data, std::size_t n);

  enum class Taken {
    kMore,      // the reply goes on
    kComplete,  // a terminator, or no reply wanted
    kTooLarge,  // the reply has grown past kMaxExchangeReply
  };

  // Takes what one receive call returned, n bytes, as that many bytes of
  // receives of kExchangeChunk bytes each: every segment of kExchangeChunk
  // bytes (the last one shorter) is one chunk, so a NUL drops the rest of
  // its segment only. Stops at the segment that completes the reply or takes
  // it past the cap; the segments after it are dropped, as a loop of
  // kExchangeChunk receives would never have received them. onPiece, when
  // given, sees each segment before it is taken.
  Taken TakeReceived(const char* data, std::size_t n, const ReceivedPieceObserver& onPiece = {});

  // Every line that is exactly END after a CR LF ("\r\nEND\r\n") in the reply
  // as it stands begins at or after this offset: the text before it was
  // searched already. Within the last chunk and the few bytes before it.
  std::size_t EndLinesFrom() const { return endLinesFrom_; }

  // The bytes of the reply so far, those a drain took included.
  std::size_t ReplySize() const { return drained_ + (reply_ != nullptr ? reply_->size() : 0); }

 private:
  void Drain();

  std::string* reply_;
  const ReplyDrain* drain_;
  std::size_t drained_ = 0;       // bytes the drain took from the front
  std::size_t searchedUpTo_ = 0;  // no terminator starts before this offset
  std::size_t endLinesFrom_ = 0;
};

}  // namespace vantrel::link
