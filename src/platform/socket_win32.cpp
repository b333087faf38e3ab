// Winsock 2 behind the socket layer. Winsock's error numbers are the layer's
// own, so they leave this file unchanged.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <climits>
#include <mutex>

#include "platform/socket.h"

namespace vantrel::platform {

namespace {

thread_local int lastError = 0;

int Fail(int wsaError) {
  lastError = wsaError;
  return lastError;
}

int FailLast() {
  return Fail(WSAGetLastError());
}

SOCKET Sock(SocketHandle s) {
  return static_cast<SOCKET>(s);
}

// Winsock 2.0, started once for the whole process and kept until its end.
int StartOnce() {
  static std::once_flag once;
  static int result = 0;
  std::call_once(once, [] {
    WSADATA data{};
    result = WSAStartup(MAKEWORD(2, 0), &data);
  });
  return result;
}

sockaddr_in MakeAddress(std::uint32_t address, std::uint16_t port) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  sa.sin_addr.s_addr = address;
  return sa;
}

int ClampLength(std::size_t length) {
  return length > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(length);
}

SocketHandle CreateSocket(int type, int protocol, int* error) {
  if (int started = StartOnce(); started != 0) {
    *error = Fail(started);
    return kInvalidSocket;
  }
  // Not inherited: a child process never holds one of these connections.
  SOCKET s = WSASocketW(AF_INET, type, protocol, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
  if (s == INVALID_SOCKET) {
    *error = FailLast();
    return kInvalidSocket;
  }
  return static_cast<SocketHandle>(s);
}

SocketHandle FailAndClose(SOCKET s, int* error) {
  *error = FailLast();
  ::closesocket(s);
  return kInvalidSocket;
}

}  // namespace

int ToWsaError(int osError) {
  return osError;
}

bool StartSocketLibrary() {
  return StartOnce() == 0;
}

SocketHandle CreateTcpSocket(int* error) {
  return CreateSocket(SOCK_STREAM, IPPROTO_TCP, error);
}

SocketHandle CreateUdpSocket(int* error) {
  return CreateSocket(SOCK_DGRAM, IPPROTO_UDP, error);
}

void CloseSocket(SocketHandle s) {
  if (s != kInvalidSocket) {
    ::closesocket(Sock(s));
  }
}

void ShutdownSocket(SocketHandle s) {
  if (s != kInvalidSocket) {
    ::shutdown(Sock(s), SD_BOTH);
  }
}

int LastSocketError() {
  return lastError;
}

int SetBlocking(SocketHandle s, bool blocking) {
  u_long nonBlocking = blocking ? 0 : 1;
  if (::ioctlsocket(Sock(s), FIONBIO, &nonBlocking) != 0) {
    return FailLast();
  }
  return 0;
}

int StartConnect(SocketHandle s, std::uint32_t address, std::uint16_t port) {
  sockaddr_in sa = MakeAddress(address, port);
  if (::connect(Sock(s), reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0) {
    return 0;
  }
  return FailLast();  // WSAEWOULDBLOCK while the connect is in progress
}

int WaitWritable(SocketHandle s, int timeoutMs) {
  fd_set writable;
  fd_set failed;
  FD_ZERO(&writable);
  FD_ZERO(&failed);
  FD_SET(Sock(s), &writable);
  FD_SET(Sock(s), &failed);
  timeval limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
  int n = ::select(0, nullptr, &writable, &failed, &limit);
  if (n == SOCKET_ERROR) {
    FailLast();
    return -1;
  }
  return n > 0 ? 1 : 0;
}

int PendingError(SocketHandle s) {
  int value = 0;
  int length = sizeof value;
  if (::getsockopt(Sock(s), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&value), &length) != 0) {
    return FailLast();
  }
  return value;
}

int SetReceiveTimeout(SocketHandle s, int timeoutMs) {
  DWORD ms = static_cast<DWORD>(timeoutMs);
  if (::setsockopt(Sock(s), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&ms),
                   sizeof ms) != 0) {
    return FailLast();
  }
  return 0;
}

int SetSendTimeout(SocketHandle s, int timeoutMs) {
  DWORD ms = static_cast<DWORD>(timeoutMs);
  if (::setsockopt(Sock(s), SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&ms),
                   sizeof ms) != 0) {
    return FailLast();
  }
  return 0;
}

// The socket's send time-out in milliseconds; 0 when it has none.
DWORD SendTimeout(SOCKET s) {
  DWORD ms = 0;
  int length = sizeof ms;
  if (::getsockopt(s, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<char*>(&ms), &length) != 0) {
    return 0;
  }
  return ms;
}

// A send of what the socket takes within the time-out. Not every Winsock
// (Wine's, for one) ends a blocking send when SO_SNDTIMEO runs out, so the
// send is made without blocking and the wait for room is a select.
long SendWithin(SOCKET s, const char* data, std::size_t length, DWORD timeoutMs) {
  u_long nonBlocking = 1;
  ::ioctlsocket(s, FIONBIO, &nonBlocking);
  int n = SOCKET_ERROR;
  while (true) {
    n = ::send(s, data, ClampLength(length), 0);
    if (n != SOCKET_ERROR || WSAGetLastError() != WSAEWOULDBLOCK) {
      if (n == SOCKET_ERROR) {
        FailLast();
      }
      break;
    }
    fd_set writable;
    FD_ZERO(&writable);
    FD_SET(s, &writable);
    timeval limit{static_cast<long>(timeoutMs / 1000), static_cast<long>(timeoutMs % 1000) * 1000};
    const int ready = ::select(0, nullptr, &writable, nullptr, &limit);
    if (ready == 0) {
      Fail(WSAETIMEDOUT);
      break;
    }
    if (ready == SOCKET_ERROR) {
      FailLast();
      break;
    }
  }
  u_long blocking = 0;
  ::ioctlsocket(s, FIONBIO, &blocking);
  return n == SOCKET_ERROR ? -1 : n;
}

long Send(SocketHandle s, const char* data, std::size_t length) {
  if (const DWORD timeoutMs = SendTimeout(Sock(s)); timeoutMs > 0) {
    return SendWithin(Sock(s), data, length, timeoutMs);
  }
  // Winsock raises no signal for a peer that has gone.
  int n = ::send(Sock(s), data, ClampLength(length), 0);
  if (n == SOCKET_ERROR) {
    FailLast();
    return -1;
  }
  return n;
}

// The socket's receive time-out in milliseconds; 0 when it has none.
DWORD ReceiveTimeout(SOCKET s) {
  DWORD ms = 0;
  int length = sizeof ms;
  if (::getsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<char*>(&ms), &length) != 0) {
    return 0;
  }
  return ms;
}

long Receive(SocketHandle s, char* buffer, std::size_t length) {
  // The time-out is awaited here as well: not every Winsock (Wine's, for
  // one) ends a blocking receive when SO_RCVTIMEO runs out.
  if (const DWORD timeoutMs = ReceiveTimeout(Sock(s)); timeoutMs > 0) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(Sock(s), &readable);
    timeval limit{static_cast<long>(timeoutMs / 1000), static_cast<long>(timeoutMs % 1000) * 1000};
    const int ready = ::select(0, &readable, nullptr, nullptr, &limit);
    if (ready == 0) {
      Fail(WSAETIMEDOUT);
      return -1;
    }
    if (ready == SOCKET_ERROR) {
      FailLast();
      return -1;
    }
  }
  int n = ::recv(Sock(s), buffer, ClampLength(length), 0);
  if (n == SOCKET_ERROR) {
    FailLast();  // the receive time-out is WSAETIMEDOUT already
    return -1;
  }
  return n;
}

long SendTo(SocketHandle s, const char* data, std::size_t length, std::uint32_t address,
            std::uint16_t port) {
  sockaddr_in sa = MakeAddress(address, port);
  int n = ::sendto(Sock(s), data, ClampLength(length), 0, reinterpret_cast<const sockaddr*>(&sa),
                   sizeof sa);
  if (n == SOCKET_ERROR) {
    FailLast();
    return -1;
  }
  return n;
}

SocketHandle OpenTcpListener(std::uint32_t address, std::uint16_t port, int backlog, int* error) {
  SocketHandle s = CreateSocket(SOCK_STREAM, IPPROTO_TCP, error);
  if (s == kInvalidSocket) {
    return s;
  }
  // Winsock lets a closed listener's port be bound again at once; this
  // keeps any other socket from binding it while this one holds it.
  const BOOL on = TRUE;
  ::setsockopt(Sock(s), SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&on),
               sizeof on);
  sockaddr_in sa = MakeAddress(address, port);
  if (::bind(Sock(s), reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0 ||
      ::listen(Sock(s), backlog) != 0) {
    return FailAndClose(Sock(s), error);
  }
  return s;
}

SocketHandle OpenUdpSocket(std::uint32_t address, std::uint16_t port, int* error) {
  SocketHandle s = CreateSocket(SOCK_DGRAM, IPPROTO_UDP, error);
  if (s == kInvalidSocket) {
    return s;
  }
  sockaddr_in sa = MakeAddress(address, port);
  if (::bind(Sock(s), reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0) {
    return FailAndClose(Sock(s), error);
  }
  return s;
}

SocketHandle AcceptConnection(SocketHandle listener, int* error) {
  SOCKET s = ::accept(Sock(listener), nullptr, nullptr);
  if (s == INVALID_SOCKET) {
    *error = FailLast();
    return kInvalidSocket;
  }
  // An accepted socket takes its listener's properties; a non-blocking
  // listener would hand over a non-blocking connection.
  u_long blocking = 0;
  ::ioctlsocket(s, FIONBIO, &blocking);
  return static_cast<SocketHandle>(s);
}

std::uint16_t LocalPort(SocketHandle s) {
  sockaddr_in sa{};
  int length = sizeof sa;
  if (::getsockname(Sock(s), reinterpret_cast<sockaddr*>(&sa), &length) != 0) {
    return 0;
  }
  return ntohs(sa.sin_port);
}

void ShutdownSending(SocketHandle s) {
  if (s != kInvalidSocket) {
    ::shutdown(Sock(s), SD_SEND);
  }
}

int SetNoDelay(SocketHandle s) {
  const BOOL on = TRUE;
  if (::setsockopt(Sock(s), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on),
                   sizeof on) != 0) {
    return FailLast();
  }
  return 0;
}

int WaitReadable(const SocketHandle* sockets, bool* ready, int count, int timeoutMs) {
  fd_set readable;
  FD_ZERO(&readable);
  for (int i = 0; i < count && i < FD_SETSIZE; ++i) {
    FD_SET(Sock(sockets[i]), &readable);
  }
  timeval limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
  int n = ::select(0, &readable, nullptr, nullptr, timeoutMs < 0 ? nullptr : &limit);
  if (n == SOCKET_ERROR) {
    FailLast();
    return -1;
  }
  for (int i = 0; i < count; ++i) {
    ready[i] = FD_ISSET(Sock(sockets[i]), &readable) != 0;
  }
  return n;
}

bool LookupHostIPv4(const char* name, std::uint32_t* address) {
  if (StartOnce() != 0) {
    return false;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* result = nullptr;
  if (::getaddrinfo(name, nullptr, &hints, &result) != 0 || result == nullptr) {
    return false;
  }
  bool found = false;
  for (addrinfo* ai = result; ai != nullptr; ai = ai->ai_next) {
    if (ai->ai_family == AF_INET && ai->ai_addr != nullptr) {
      *address = reinterpret_cast<const sockaddr_in*>(ai->ai_addr)->sin_addr.s_addr;
      found = true;
      break;
    }
  }
  ::freeaddrinfo(result);
  return found;
}

}  // namespace vantrel::platform
