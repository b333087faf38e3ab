// The record of the socket that the last connect sequence or exchange created.
// The disconnect command is its one reader: it ends the connection recorded
// last if an exchange is still reading from it, which makes that exchange
// fail as a receive failure. The owner releases its entry before it closes
// the handle, under the same lock, so the disconnect never acts on a handle
// that has been closed (and that the system may since have given to another
// socket).
#pragma once

#include <cstdint>
#include <mutex>

#include "platform/socket.h"

namespace vantrel::link {

class CurrentSocket {
 public:
  // Records a newly created socket; returns the owner's ticket for it.
  std::uint64_t Record(platform::SocketHandle s);

  // The owner is connected and now reads from the socket.
  void MarkConnected(std::uint64_t ticket);

  // Whether the disconnect ended this owner's connection.
  bool Ended(std::uint64_t ticket) const;

  // The owner gives the socket up (before it is closed, or after a failed
  // connect has closed it).
  void Release(std::uint64_t ticket);

  // Releases the ticket, then closes the handle.
  void Close(std::uint64_t ticket, platform::SocketHandle s);

  // The disconnect: shuts the connection recorded last down if its owner
  // still reads from it. Returns true when it did.
  bool EndRecordedConnection();

  // A deadline's end (the command-line tool): shuts the socket recorded last
  // down while its owner still holds it, connected or not yet, so that its
  // reads end at once. Returns true when it did.
  bool ShutDownHeldSocket();

  // The handle recorded last (kept after the close, as a record).
  platform::SocketHandle RecordedHandle() const;

 private:
  mutable std::mutex mutex_;
  platform::SocketHandle handle_ = platform::kInvalidSocket;
  std::uint64_t ticket_ = 0;  // the ticket of the socket recorded last
  std::uint64_t nextTicket_ = 1;
  bool connected_ = false;         // its owner holds it open and reads from it
  bool held_ = false;              // its owner has neither released nor closed it
  std::uint64_t endedTicket_ = 0;  // the ticket the disconnect ended, if any
};

}  // namespace vantrel::link
