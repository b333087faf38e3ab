// A scripted device for tests: listens on a loopback address, takes one
// request per connection and answers with given bytes in given chunks.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/socket.h"
#include "platform/wake_socket.h"

namespace vantrel::testing {

struct PeerScript {
  // Sent one after the other, each by its own send with a pause between, so
  // that each arrives as a receive of its own.
  std::vector<std::string> chunks;
  int pauseMs = 30;
  // After the chunks: close the connection, or keep it open (silent) until the
  // client closes or the peer is destroyed.
  bool holdOpen = false;
  // Answer without waiting for the request (the tests of the read loops).
  bool answerAtOnce = false;
  // After the chunks, this text again and again until the client goes away
  // (a device that never ends its reply).
  std::string endlessChunk;
};

// A script of these chunks; then the peer closes, or with holdOpen stays silent.
inline PeerScript Chunks(std::vector<std::string> chunks, bool holdOpen = false, int pauseMs = 30) {
  PeerScript script;
  script.chunks = std::move(chunks);
  script.holdOpen = holdOpen;
  script.pauseMs = pauseMs;
  return script;
}

class ScriptedPeer {
 public:
  // Serves every connection with the same script until destroyed.
  ScriptedPeer(const std::string& address, PeerScript script, std::uint16_t port = 9998);
  ~ScriptedPeer();
  ScriptedPeer(const ScriptedPeer&) = delete;
  ScriptedPeer& operator=(const ScriptedPeer&) = delete;

  bool Listening() const { return listenFd_ != platform::kInvalidSocket; }
  // The bytes of the requests received, in order.
  std::vector<std::string> Requests() const;
  int Connections() const { return connections_; }

 private:
  void Serve();
  void Answer(platform::SocketHandle fd);

  PeerScript script_;
  platform::SocketHandle listenFd_ = platform::kInvalidSocket;
  platform::WakeSocket wake_;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::vector<std::thread> handlers_;
  std::thread acceptor_;
};

// A listener whose accept queue is full, so that a further connect gets no
// answer at all (the device that does not answer).
class SilentListener {
 public:
  explicit SilentListener(const std::string& address, std::uint16_t port = 9998);
  ~SilentListener();
  bool Ready() const { return ready_; }

 private:
  platform::SocketHandle listenFd_ = platform::kInvalidSocket;
  std::vector<platform::SocketHandle> fillers_;
  bool ready_ = false;
};

}  // namespace vantrel::testing
