// The record of the socket that the last connect sequence or exchange created.
// The disconnect command is its one reader: it may end the connection of an
// exchange that is still running. The owner releases its entry before it
// closes the handle, under the same lock, so the disconnect never acts on a
// handle that has been closed (and perhaps reused by another socket).
#pragma once

#include <cstdint>
#include <mutex>

#include "platform/socket.h"

namespace vantrel::link {

class CurrentSocket {
 public:
  // Records a new socket; returns the ticket the owner hands back on close.
  std::uint64_t Record(platform::SocketHandle s);

  // Called by the owner right before it closes its socket.
  void Release(std::uint64_t ticket);

  // Closes the socket: releases the ticket, then closes the handle.
  void Close(std::uint64_t ticket, platform::SocketHandle s);

  // The disconnect: ends the connection recorded last if its owner still
  // holds it open (its receive then fails). Returns true when it did.
  bool EndRecordedConnection();

  // The handle recorded last (kept after the close, as a record).
  platform::SocketHandle RecordedHandle() const;

 private:
  mutable std::mutex mutex_;
  platform::SocketHandle handle_ = platform::kInvalidSocket;
  std::uint64_t ticket_ = 0;
  std::uint64_t nextTicket_ = 1;
  bool open_ = false;
};

}  // namespace vantrel::link
