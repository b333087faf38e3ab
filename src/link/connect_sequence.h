// The connect sequence: GETPARAM, the split into key/value pairs, and the one
// result message.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "link/link_context.h"
#include "platform/socket.h"

namespace vantrel::link {

struct ParamPair {
  std::string key;    // the key line, without CR LF, untrimmed
  std::string value;  // the line after it, without CR LF, untrimmed
};

using ParamList = std::vector<ParamPair>;

// -1: no usable NEWOLD applied in this sequence; 0: BASIC mode; 1: NEWOLD 1.
using NewOldState = int;

inline constexpr int kIncompleteReply = 1;

// Result of FetchParamList for a reply that grew past kMaxParamReply without
// an end mark (the Windows Sockets number for "no buffer space").
inline constexpr int kParamReplyTooLarge = 10055;

// The longest GETPARAM reply collected. A real one is a few KiB.
inline constexpr std::size_t kMaxParamReply = 16u * 1024u * 1024u;

// Applies one pair to the parameter block; false rejects it (unknown model).
using ParamApplier = std::function<bool(const std::string& key, const std::string& value)>;

// Sends GETPARAM on a connected socket and reads the pairs. Returns 0, the
// socket layer's error number, or kIncompleteReply.
int FetchParamList(platform::SocketHandle s, ParamList& list);

// Splits a body (the text before the end mark) into pairs.
void SplitParamBody(const std::string& body, ParamList& list);

// The connect worker's body. newOldState is shared with the applier.
void ConnectWorker(LinkContext& context, const ParamApplier& apply, NewOldState& newOldState);

}  // namespace vantrel::link
