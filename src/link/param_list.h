// GETPARAM: the request, the reply loop and the split of its body into
// key/value pairs.
#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include "platform/socket.h"

namespace vantrel::link {

// One pair, as views into the body of the ParamList it comes from: valid
// while that list lives, unchanged and not moved.
struct ParamPair {
  std::string_view key;    // the key line, without CR LF, untrimmed
  std::string_view value;  // the line after it, without CR LF, untrimmed
};

// The pairs of one GETPARAM reply in reply order. The list holds the reply's
// body alone and finds each pair where it stands while it is walked: a reply
// of millions of short pairs costs no more than its own bytes, where a pair
// of strings per pair cost twenty times as much.
class ParamList {
 public:
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = ParamPair;
    using difference_type = std::ptrdiff_t;
    using pointer = const ParamPair*;
    using reference = const ParamPair&;

    Iterator() = default;
    const ParamPair& operator*() const { return pair_; }
    const ParamPair* operator->() const { return &pair_; }
    Iterator& operator++() {
      Find();
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      Find();
      return before;
    }
    bool operator==(const Iterator& other) const { return next_ == other.next_; }

   private:
    friend class ParamList;
    explicit Iterator(std::string_view body) : body_(body), next_(0) { Find(); }

    // The pair that starts at next_, or the end when no whole pair is left.
    void Find();

    std::string_view body_;
    ParamPair pair_;
    // Where the pair after pair_ starts; npos at the end.
    std::size_t next_ = std::string_view::npos;
  };

  ParamList() = default;
  explicit ParamList(std::string body) : body_(std::move(body)) {}

  Iterator begin() const { return Iterator(body_); }
  Iterator end() const { return Iterator(); }
  bool empty() const { return begin() == end(); }
  void clear() { body_.clear(); }

 private:
  std::string body_;
};

// Result of FetchParamList for a reply that ended without its end mark.
inline constexpr int kIncompleteReply = 1;

// Result of FetchParamList for a reply that grew past kMaxParamReply without
// an end mark (the Windows Sockets number for "no buffer space").
inline constexpr int kParamReplyTooLarge = 10055;

// The longest GETPARAM reply collected. A real one is a few KiB.
inline constexpr std::size_t kMaxParamReply = std::size_t{16} * 1024 * 1024;

// Sends GETPARAM on a connected socket and reads the pairs. Returns 0, the
// socket layer's error number, or kIncompleteReply.
int FetchParamList(platform::SocketHandle s, ParamList& list);

// Makes the list the pairs of a body (the text before the end mark).
void SplitParamBody(std::string body, ParamList& list);

}  // namespace vantrel::link
