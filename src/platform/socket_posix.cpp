// POSIX sockets behind the socket layer. Error numbers are mapped to their
// Windows Sockets numbers before they leave this file.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/socket.h"

namespace vantrel::platform {

namespace {

// Written only through Fail and not cleared on success, so it has a meaning only right after a
// call that reported failure.
thread_local int lastError = 0;

int Fail(int osError) {
  lastError = ToWsaError(osError);
  return lastError;
}

// Handles here began as int descriptors, so the narrowing loses nothing; kInvalidSocket becomes
// -1, which is no valid descriptor.
int Fd(SocketHandle s) {
  return static_cast<int>(s);
}

sockaddr_in MakeAddress(std::uint32_t address, std::uint16_t port) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  // Only the port is converted: the address arrives in network byte order already.
  sa.sin_port = htons(port);
  sa.sin_addr.s_addr = address;
  return sa;
}

SocketHandle CreateSocket(int type, int* error) {
  // Close-on-exec is set in the same call, so no other thread can fork and exec between the
  // creation and a separate fcntl.
  int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    *error = Fail(errno);
    return kInvalidSocket;
  }
  return fd;
}

}  // namespace

// Several errno values can share one result, so the mapping cannot be turned back: EMFILE and
// ENFILE both give 10024.
int ToWsaError(int osError) {
  switch (osError) {
    case 0:
      return 0;
    case EINTR:
      return kWsaEINTR;
    case EBADF:
      return kWsaEBADF;
    case EACCES:
    case EPERM:
      return kWsaEACCES;
    case EFAULT:
      return kWsaEFAULT;
    case EINVAL:
      return kWsaEINVAL;
    case EMFILE:
    case ENFILE:
      return kWsaEMFILE;
    // EWOULDBLOCK has the same value as EAGAIN on Linux, where a case of its own would be a
    // duplicate label.
    case EAGAIN:
    case EINPROGRESS:  // Winsock reports a started connect as would-block
      return kWsaEWOULDBLOCK;
    case EALREADY:
      return kWsaEALREADY;
    case ENOTSOCK:
      return kWsaENOTSOCK;
    case EDESTADDRREQ:
      return kWsaEDESTADDRREQ;
    case EMSGSIZE:
      return kWsaEMSGSIZE;
    case EPROTOTYPE:
      return kWsaEPROTOTYPE;
    case ENOPROTOOPT:
      return kWsaENOPROTOOPT;
    case EPROTONOSUPPORT:
      return kWsaEPROTONOSUPPORT;
    case EOPNOTSUPP:
      return kWsaEOPNOTSUPP;
    case EAFNOSUPPORT:
      return kWsaEAFNOSUPPORT;
    case EADDRINUSE:
      return kWsaEADDRINUSE;
    case EADDRNOTAVAIL:
      return kWsaEADDRNOTAVAIL;
    case ENETDOWN:
      return kWsaENETDOWN;
    case ENETUNREACH:
      return kWsaENETUNREACH;
    case ENETRESET:
      return kWsaENETRESET;
    case ECONNABORTED:
      return kWsaECONNABORTED;
    case ECONNRESET:
    // With MSG_NOSIGNAL, a send to a connection that is gone gives EPIPE in place of the signal;
    // callers see it as a reset.
    case EPIPE:
      return kWsaECONNRESET;
    case ENOBUFS:
    case ENOMEM:
      return kWsaENOBUFS;
    case EISCONN:
      return kWsaEISCONN;
    case ENOTCONN:
      return kWsaENOTCONN;
    case ESHUTDOWN:
      return kWsaESHUTDOWN;
    case ETIMEDOUT:
      return kWsaETIMEDOUT;
    case ECONNREFUSED:
      return kWsaECONNREFUSED;
    case EHOSTDOWN:
      return kWsaEHOSTDOWN;
    case EHOSTUNREACH:
      return kWsaEHOSTUNREACH;
    default:
      return osError;
  }
}

bool StartSocketLibrary() {
  return true;
}

SocketHandle CreateTcpSocket(int* error) {
  return CreateSocket(SOCK_STREAM, error);
}

SocketHandle CreateUdpSocket(int* error) {
  return CreateSocket(SOCK_DGRAM, error);
}

// The caller's handle keeps its value, so it must not be used again: the system may soon give the
// same number to another descriptor.
void CloseSocket(SocketHandle s) {
  if (s != kInvalidSocket) {
    ::close(Fd(s));
  }
}

void ShutdownSocket(SocketHandle s) {
  if (s != kInvalidSocket) {
    ::shutdown(Fd(s), SHUT_RDWR);
  }
}

int LastSocketError() {
  return lastError;
}

int SetBlocking(SocketHandle s, bool blocking) {
  // The present flags are read first so that only O_NONBLOCK changes and the other status flags
  // stay as they were.
  int flags = ::fcntl(Fd(s), F_GETFL, 0);
  if (flags < 0) {
    return Fail(errno);
  }
  flags = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
  if (::fcntl(Fd(s), F_SETFL, flags) < 0) {
    return Fail(errno);
  }
  return 0;
}

// On a non-blocking socket the usual result is EINPROGRESS, returned as 10035. The caller then
// waits with WaitWritable and asks PendingError whether the connect succeeded; on a blocking
// socket the outcome comes from this call itself.
int StartConnect(SocketHandle s, std::uint32_t address, std::uint16_t port) {
  sockaddr_in sa = MakeAddress(address, port);
  if (::connect(Fd(s), reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0) {
    return 0;
  }
  return Fail(errno);
}

// A result of 1 says that the connect has ended, not that it succeeded. poll reports errors and
// hang-ups without being asked for them, so POLLOUT is enough to wake on a refused connect too.
int WaitWritable(SocketHandle s, int timeoutMs) {
  pollfd p{Fd(s), POLLOUT, 0};
  for (;;) {
    int n = ::poll(&p, 1, timeoutMs);
    if (n < 0 && errno == EINTR) {
      continue;  // keeps the wait simple; an interrupted wait restarts in full
    }
    if (n < 0) {
      Fail(errno);
      return -1;
    }
    // Writability only; an error or hang-up also makes the socket ready here,
    // and its pending error then tells the outcome.
    return n > 0 ? 1 : 0;
  }
}

// Reading SO_ERROR also clears it, so a second call normally gives 0; keep the first result.
// LastSocketError does not learn of the pending error, only of a failure of the query itself.
int PendingError(SocketHandle s) {
  int value = 0;
  socklen_t length = sizeof value;
  if (::getsockopt(Fd(s), SOL_SOCKET, SO_ERROR, &value, &length) < 0) {
    return Fail(errno);
  }
  return ToWsaError(value);
}

int SetReceiveTimeout(SocketHandle s, int timeoutMs) {
  timeval tv{};
  // Whole seconds and the rest in microseconds: 2500 ms becomes 2 s and 500000 us. 0 ms gives a
  // zero timeval, which switches the time-out off.
  tv.tv_sec = timeoutMs / 1000;
  tv.tv_usec = static_cast<suseconds_t>(timeoutMs % 1000) * 1000;
  if (::setsockopt(Fd(s), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) < 0) {
    return Fail(errno);
  }
  return 0;
}

int SetSendTimeout(SocketHandle s, int timeoutMs) {
  timeval tv{};
  tv.tv_sec = timeoutMs / 1000;
  tv.tv_usec = static_cast<suseconds_t>(timeoutMs % 1000) * 1000;
  // When the time runs out with no byte taken, send fails with EAGAIN, which Send reports as
  // kWsaEWOULDBLOCK; if some bytes were taken, it returns their count instead.
  if (::setsockopt(Fd(s), SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) < 0) {
    return Fail(errno);
  }
  return 0;
}

// May take fewer bytes than asked, so the caller must send the rest. Repeating after EINTR
// duplicates nothing, because send reports EINTR only when no byte was transferred.
long Send(SocketHandle s, const char* data, std::size_t length) {
  for (;;) {
    ssize_t n = ::send(Fd(s), data, length, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      Fail(errno);
      return -1;
    }
    return static_cast<long>(n);
  }
}

// Each repeat after EINTR starts the receive time-out afresh. A non-blocking socket without data
// gives the same errno as an expired time-out, so it is reported as kWsaETIMEDOUT as well.
long Receive(SocketHandle s, char* buffer, std::size_t length) {
  for (;;) {
    ssize_t n = ::recv(Fd(s), buffer, length, 0);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      // SO_RCVTIMEO expiry shows as EAGAIN here; Winsock reports it as a time-out.
      Fail(errno == EAGAIN || errno == EWOULDBLOCK ? ETIMEDOUT : errno);
      return -1;
    }
    return static_cast<long>(n);
  }
}

long SendTo(SocketHandle s, const char* data, std::size_t length, std::uint32_t address,
            std::uint16_t port) {
  sockaddr_in sa = MakeAddress(address, port);
  // A datagram goes whole or not at all, so there is no remainder to send; one that is too long
  // fails with EMSGSIZE, reported as 10040.
  ssize_t n = ::sendto(Fd(s), data, length, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&sa),
                       sizeof sa);
  if (n < 0) {
    Fail(errno);
    return -1;
  }
  return static_cast<long>(n);
}

SocketHandle OpenTcpListener(std::uint32_t address, std::uint16_t port, int backlog, int* error) {
  SocketHandle s = CreateSocket(SOCK_STREAM, error);
  if (s == kInvalidSocket) {
    return s;
  }
  // A port in TIME_WAIT from an earlier listener may be bound again; one
  // that another socket listens on still may not.
  const int on = 1;
  ::setsockopt(Fd(s), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in sa = MakeAddress(address, port);
  // Both failures share one exit, which stores errno before the close, since close may overwrite
  // it.
  if (::bind(Fd(s), reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0 ||
      ::listen(Fd(s), backlog) != 0) {
    *error = Fail(errno);
    ::close(Fd(s));
    return kInvalidSocket;
  }
  return s;
}

SocketHandle OpenUdpSocket(std::uint32_t address, std::uint16_t port, int* error) {
  SocketHandle s = CreateSocket(SOCK_DGRAM, error);
  if (s == kInvalidSocket) {
    return s;
  }
  sockaddr_in sa = MakeAddress(address, port);
  // SO_REUSEADDR is not set here, so a port that another datagram socket holds makes bind fail
  // with kWsaEADDRINUSE.
  if (::bind(Fd(s), reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0) {
    *error = Fail(errno);
    ::close(Fd(s));
    return kInvalidSocket;
  }
  return s;
}

SocketHandle AcceptConnection(SocketHandle listener, int* error) {
  for (;;) {
    // Close-on-exec is not inherited from the listener and has to be asked for again. On Linux
    // O_NONBLOCK is not inherited either, so the connection starts out blocking whatever the
    // listener's mode.
    int fd = ::accept4(Fd(listener), nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0 && errno == EINTR) {
      continue;
    }
    if (fd < 0) {
      // Linux reports a connection that ended before it was taken as EPROTO
      // too; Winsock knows only the abort.
      *error = Fail(errno == EPROTO ? ECONNABORTED : errno);
      return kInvalidSocket;
    }
    return fd;
  }
}

// After a bind to port 0 this tells which port the system chose.
std::uint16_t LocalPort(SocketHandle s) {
  sockaddr_in sa{};
  socklen_t length = sizeof sa;
  if (::getsockname(Fd(s), reinterpret_cast<sockaddr*>(&sa), &length) != 0) {
    return 0;
  }
  return ntohs(sa.sin_port);
}

void ShutdownSending(SocketHandle s) {
  if (s != kInvalidSocket) {
    ::shutdown(Fd(s), SHUT_WR);
  }
}

int SetNoDelay(SocketHandle s) {
  const int on = 1;
  if (::setsockopt(Fd(s), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) < 0) {
    return Fail(errno);
  }
  return 0;
}

// Fills every ready entry whenever it returns 0 or more, also on a time-out or a signal; on -1 the
// array is left untouched.
int WaitReadable(const SocketHandle* sockets, bool* ready, int count, int timeoutMs) {
  std::vector<pollfd> fds(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    // poll skips negative descriptors, so an entry of kInvalidSocket is simply never ready.
    fds[i] = {Fd(sockets[i]), POLLIN, 0};
  }
  // POSIX defines -1 as the wait without limit, so every negative value is brought to it.
  int n = ::poll(fds.data(), fds.size(), timeoutMs < 0 ? -1 : timeoutMs);
  if (n < 0) {
    if (errno == EINTR) {
      n = 0;  // a signal: the caller looks again (its stop socket tells a stop)
    } else {
      Fail(errno);
      return -1;
    }
  }
  for (int i = 0; i < count; ++i) {
    // A hang-up or an error counts as readable: the next receive tells it.
    ready[i] = fds[i].revents != 0;
  }
  return n;
}

// Writes *address only on success. A failure leaves LastSocketError as it was, because getaddrinfo
// has error codes of its own that are not errno values.
bool LookupHostIPv4(const char* name, std::uint32_t* address) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // Naming one socket type keeps getaddrinfo from listing the same address once for each type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* result = nullptr;
  if (::getaddrinfo(name, nullptr, &hints, &result) != 0 || result == nullptr) {
    return false;
  }
  bool found = false;
  for (addrinfo* ai = result; ai != nullptr; ai = ai->ai_next) {
    // The address is copied out as it stands, in network byte order, before the list that holds it
    // is freed.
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
