// GETPARAM: the request, the reply loop and the split into key/value pairs.
#include "link/param_list.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>

#include "link/exchange.h"

namespace vantrel::link {

namespace {

constexpr std::string_view kRequest = "GETPARAM\r\n";
constexpr std::string_view kEndMark = "END\r\n\r\n";
constexpr std::size_t kReceiveBuffer = 1024;
constexpr int kZeroReadRetries = 5;
constexpr auto kZeroReadPause = std::chrono::milliseconds(10);

int SendWhole(platform::SocketHandle s, std::string_view data) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    long n = platform::Send(s, data.data() + sent, data.size() - sent);
    if (n < 0) {
      return platform::LastSocketError();
    }
    sent += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace

void ParamList::Iterator::Find() {
  const std::size_t position = next_;
  next_ = std::string_view::npos;
  if (position >= body_.size()) {
    return;
  }
  const std::size_t keyEnd = body_.find("\r\n", position);
  if (keyEnd == std::string_view::npos) {
    return;
  }
  const std::size_t valueEnd = body_.find("\r\n", keyEnd + 2);
  if (valueEnd == std::string_view::npos) {
    return;  // a key line without its value line is dropped
  }
  pair_ = {body_.substr(position, keyEnd - position),
           body_.substr(keyEnd + 2, valueEnd - keyEnd - 2)};
  next_ = valueEnd + 2;
}

void SplitParamBody(std::string body, ParamList& list) {
  list = ParamList(std::move(body));
}

int FetchParamList(platform::SocketHandle s, ParamList& list) {
  list.clear();
  int error = platform::SetReceiveTimeout(s, kReceiveTimeoutMs);
  if (error != 0) {
    return error;
  }
  error = SendWhole(s, kRequest);
  if (error != 0) {
    return error;
  }

  std::string collected;
  std::size_t endMark = std::string::npos;
  int retries = kZeroReadRetries;
  char buffer[kReceiveBuffer];
  while (endMark == std::string::npos) {
    long n = platform::Receive(s, buffer, sizeof buffer);
    if (n < 0) {
      return platform::LastSocketError();
    }
    if (n == 0) {
      if (retries == 0) {
        break;
      }
      std::this_thread::sleep_for(kZeroReadPause);
      --retries;
      continue;
    }
    retries = kZeroReadRetries;
    std::size_t before = collected.size();
    if (before + static_cast<std::size_t>(n) > collected.capacity()) {
      // Fourfold, and past a quarter of the cap the whole cap and one piece
      // at once: a reply near the cap is never copied out of a buffer near
      // the cap, so it costs about its own size.
      std::size_t room = 4 * collected.capacity();
      if (room > kMaxParamReply / 4) {
        room = kMaxParamReply + kReceiveBuffer;
      }
      collected.reserve(std::max(room, before + static_cast<std::size_t>(n)));
    }
    collected.append(buffer, static_cast<std::size_t>(n));
    // Only a mark that reaches into the new bytes can be new.
    std::size_t from = before >= kEndMark.size() - 1 ? before - (kEndMark.size() - 1) : 0;
    endMark = collected.find(kEndMark, from);
    if (endMark == std::string::npos && collected.size() > kMaxParamReply) {
      return kParamReplyTooLarge;
    }
  }
  if (endMark == std::string::npos) {
    return kIncompleteReply;
  }
  collected.resize(endMark);
  SplitParamBody(std::move(collected), list);
  return 0;
}

}  // namespace vantrel::link
