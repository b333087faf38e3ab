/*
 * Keeps one socket entry under a single mutex. Recording hands its owner a ticket, and later calls
 * bring it back, so an owner whose entry was replaced cannot change the newer one's flags.
 */
#include "link/current_socket.h"

namespace vantrel::link {

std::uint64_t CurrentSocket::Record(platform::SocketHandle s) {
  std::lock_guard<std::mutex> lock(mutex_);
  handle_ = s;
  // Counts from 1: a second recording gets 2, and ticket 1 stops matching.
  ticket_ = nextTicket_++;
  connected_ = false;
  held_ = true;
  return ticket_;
}

void CurrentSocket::MarkConnected(std::uint64_t ticket) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (ticket == ticket_) {
    connected_ = true;
  }
}

bool CurrentSocket::Ended(std::uint64_t ticket) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // 0 is endedTicket_'s initial value, so it must not count as ended.
  return ticket != 0 && ticket == endedTicket_;
}

void CurrentSocket::Release(std::uint64_t ticket) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (ticket == ticket_) {
    connected_ = false;
    held_ = false;
  }
}

void CurrentSocket::Close(std::uint64_t ticket, platform::SocketHandle s) {
  std::lock_guard<std::mutex> lock(mutex_);
  // An outdated ticket skips only the flags; `s` is closed either way.
  if (ticket == ticket_) {
    connected_ = false;
    held_ = false;
  }
  // Closed under the lock: a disconnect cannot slip in between release and close.
  platform::CloseSocket(s);
}

bool CurrentSocket::EndRecordedConnection() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!connected_) {
    return false;
  }
  // Set before the shutdown wakes the reader, whose Ended() call then waits for this lock and sees
  // it.
  endedTicket_ = ticket_;
  platform::ShutdownSocket(handle_);
  return true;
}

bool CurrentSocket::ShutDownHeldSocket() {
  std::lock_guard<std::mutex> lock(mutex_);
  // held_ is set from Record on, so a socket still connecting is reached too.
  if (!held_) {
    return false;
  }
  endedTicket_ = ticket_;
  platform::ShutdownSocket(handle_);
  return true;
}

platform::SocketHandle CurrentSocket::RecordedHandle() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return handle_;
}

}  // namespace vantrel::link
