// The device's two listening sockets and the loop that serves them: a thread
// per TCP connection, the clock-set datagrams on the loop's own thread.
#pragma once

#include <list>
#include <memory>
#include <mutex>
#include <string>

#include "console.h"
#include "device_state.h"
#include "options.h"
#include "request_record.h"
#include "stop_signal.h"

namespace vantrel::devsim {

inline constexpr int kCommandPort = 9998;
inline constexpr int kClockSetPort = 30718;

class Server {
 public:
  Server(const DevsimOptions& options, DeviceState& state, Console& console, RequestRecord& record,
         const StopSignal& stop);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Binds TCP 9998 and UDP 30718 at the address. False with a message that
  // names the socket and the OS reason.
  bool Open(std::string* error);

  // Serves until a stop is asked, then ends every connection and waits for
  // their threads.
  void Run();

 private:
  struct Connection;

  void Accept();
  void ReceiveDatagram();
  void JoinFinished();
  void EndAll();

  const DevsimOptions& options_;
  DeviceState& state_;
  Console& console_;
  RequestRecord& record_;
  const StopSignal& stop_;
  int tcpFd_ = -1;
  int udpFd_ = -1;
  // Guards every Connection's fd against a shutdown after its thread closed it.
  std::mutex connectionsMutex_;
  std::list<std::unique_ptr<Connection>> connections_;
};

}  // namespace vantrel::devsim
