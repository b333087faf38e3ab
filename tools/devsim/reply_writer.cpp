#include "reply_writer.h"

#include <algorithm>

namespace vantrel::devsim {

namespace {

// Without pieces, bytes are sent once this much is queued.
constexpr std::size_t kLargeWrite = std::size_t{256} * 1024;

}  // namespace

ReplyWriter::ReplyWriter(platform::SocketHandle fd, int pieceBytes, int pauseMs,
                         const StopSignal& stop)
    : fd_(fd), pieceBytes_(static_cast<std::size_t>(pieceBytes)), pauseMs_(pauseMs), stop_(stop) {}

bool ReplyWriter::Write(std::string_view bytes) {
  if (failed_) {
    return false;
  }
  queue_.append(bytes);
  return SendQueued(pieceBytes_ == 0 ? kLargeWrite : pieceBytes_);
}

bool ReplyWriter::Flush() {
  return !failed_ && SendQueued(1);
}

bool ReplyWriter::Pause() {
  if (failed_ || !stop_.Sleep(pauseMs_)) {
    failed_ = true;
  }
  return !failed_;
}

// Sends from the queue while at least keepBelow bytes are queued: whole
// pieces in piece mode, else everything at once.
bool ReplyWriter::SendQueued(std::size_t keepBelow) {
  std::size_t sent = 0;
  while (!failed_ && queue_.size() - sent >= keepBelow) {
    if (stop_.stopping()) {
      failed_ = true;
      break;
    }
    const std::size_t remaining = queue_.size() - sent;
    const std::size_t size = pieceBytes_ == 0 ? remaining : std::min(pieceBytes_, remaining);
    if (pieceBytes_ != 0 && sentAny_ && !Pause()) {
      break;
    }
    if (!SendAll(std::string_view(queue_).substr(sent, size))) {
      failed_ = true;
      break;
    }
    sentAny_ = true;
    sent += size;
  }
  queue_.erase(0, sent);
  return !failed_;
}

bool ReplyWriter::SendAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const long n = platform::Send(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      // The send time-out: Winsock names it a time-out, POSIX a would-block.
      const int error = platform::LastSocketError();
      timedOut_ = error == platform::kWsaETIMEDOUT || error == platform::kWsaEWOULDBLOCK;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace vantrel::devsim
