// The device's two listening sockets and the loop that serves them: a thread
// per TCP connection, up to a set number at once, and the clock-set
// datagrams on the loop's own thread.
#pragma once

#include <chrono>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "console.h"
#include "device_state.h"
#include "options.h"
#include "platform/socket.h"
#include "platform/wake_socket.h"
#include "request_record.h"
#include "stop_signal.h"

namespace vantrel::devsim {

class Server {
 public:
  Server(const DevsimOptions& options, DeviceState& state, Console& console, RequestRecord& record,
         const StopSignal& stop);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Binds the TCP and UDP ports at the address. False with a message that
  // names the socket and the OS reason.
  bool Open(std::string* error);

  // Serves until a stop is asked, then ends every connection and waits for
  // their threads.
  void Run();

 private:
  struct Connection;
  using Clock = std::chrono::steady_clock;

  static void* RunConnection(void* connection);
  bool AcceptsNow(int* waitTimeoutMs);
  void Accept();
  void StartWaitingConnection();
  void PauseAccepts();
  void ReceiveDatagram();
  void JoinFinished();
  void EndAll();

  const DevsimOptions& options_;
  DeviceState& state_;
  Console& console_;
  RequestRecord& record_;
  const StopSignal& stop_;
  platform::SocketHandle tcpFd_ = platform::kInvalidSocket;
  platform::SocketHandle udpFd_ = platform::kInvalidSocket;
  // A session thread wakes this when it ends, so that the loop joins it and
  // may accept again.
  platform::WakeSocket sessionEnded_;
  // Guards every Connection's fd against a shutdown after its thread closed it.
  std::mutex connectionsMutex_;
  std::list<std::unique_ptr<Connection>> connections_;

  // An accepted connection whose thread could not be started yet; no further
  // connection is accepted until it has one.
  platform::SocketHandle waitingFd_ = platform::kInvalidSocket;
  // Accepts rest until then after a failure for lack of descriptors or threads.
  std::optional<Clock::time_point> acceptsPausedUntil_;
  // Each kind of trouble is reported once per episode, not at every try: an
  // episode ends when the trouble has not come back for a while.
  class Episode {
   public:
    // Whether trouble seen now begins a new episode.
    bool Begins(Clock::time_point now);

   private:
    std::optional<Clock::time_point> last_;
  };
  Episode atLimit_;
  Episode acceptFailing_;
  Episode threadsFailing_;
};

}  // namespace vantrel::devsim
