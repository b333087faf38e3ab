// The thin socket layer: POSIX sockets in socket_posix.cpp, Winsock 2 in
// socket_win32.cpp. Every error number that leaves this layer is a Windows
// Sockets number, so the texts the operator sees are the same on every OS.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vantrel::platform {

// Wide enough for both a POSIX descriptor and a Winsock SOCKET.
using SocketHandle = std::intptr_t;
inline constexpr SocketHandle kInvalidSocket = -1;

// Windows Sockets error numbers.
enum SocketError : int {
  kWsaEINTR = 10004,
  kWsaEBADF = 10009,
  kWsaEACCES = 10013,
  kWsaEFAULT = 10014,
  kWsaEINVAL = 10022,
  kWsaEMFILE = 10024,
  kWsaEWOULDBLOCK = 10035,
  kWsaEINPROGRESS = 10036,
  kWsaEALREADY = 10037,
  kWsaENOTSOCK = 10038,
  kWsaEDESTADDRREQ = 10039,
  kWsaEMSGSIZE = 10040,
  kWsaEPROTOTYPE = 10041,
  kWsaENOPROTOOPT = 10042,
  kWsaEPROTONOSUPPORT = 10043,
  kWsaEOPNOTSUPP = 10045,
  kWsaEAFNOSUPPORT = 10047,
  kWsaEADDRINUSE = 10048,
  kWsaEADDRNOTAVAIL = 10049,
  kWsaENETDOWN = 10050,
  kWsaENETUNREACH = 10051,
  kWsaENETRESET = 10052,
  kWsaECONNABORTED = 10053,
  kWsaECONNRESET = 10054,
  kWsaENOBUFS = 10055,
  kWsaEISCONN = 10056,
  kWsaENOTCONN = 10057,
  kWsaESHUTDOWN = 10058,
  kWsaETIMEDOUT = 10060,
  kWsaECONNREFUSED = 10061,
  kWsaEHOSTDOWN = 10064,
  kWsaEHOSTUNREACH = 10065,
};

// Starts the socket library (Winsock 2.0 on Windows, once per process;
// nothing to do on POSIX). Every call of this layer that needs the library
// starts it itself, so calling this first is only a check.
bool StartSocketLibrary();

// Creates an IPv4 TCP or UDP socket. On failure returns kInvalidSocket and
// stores the error number in *error.
SocketHandle CreateTcpSocket(int* error);
SocketHandle CreateUdpSocket(int* error);

void CloseSocket(SocketHandle s);

// Ends both directions of a connected socket without releasing the handle:
// a receive blocked on it returns at once.
void ShutdownSocket(SocketHandle s);

// The error number of the last failed call of this layer on this thread.
int LastSocketError();

// Maps an OS error number (errno on POSIX; on Windows the number already is
// a Windows Sockets number) to its Windows Sockets number.
int ToWsaError(int osError);

// A short English text for a Windows Sockets number, the same on every OS
// ("Address already in use" for 10048); "socket error N" for others.
const char* SocketErrorText(int wsaError);

// The same reason in plain words for a person who runs the tool ("no answer
// in time" for 10060); "socket error N" for a number without them.
std::string SocketErrorPlainText(std::intptr_t wsaError);

int SetBlocking(SocketHandle s, bool blocking);  // 0 or an error number

// Starts a connect to an IPv4 address (network byte order) and port. Returns
// 0 when connected at once, kWsaEWOULDBLOCK when the connect is in progress,
// else the error number.
int StartConnect(SocketHandle s, std::uint32_t address, std::uint16_t port);

// Waits for a started connect to end: for writability, which is how a
// POSIX socket reports both outcomes. Winsock reports a failed connect only
// as an exceptional condition, and that counts as ready too, so a refused
// connect gives its own error number at once on every OS. Returns 1 when
// ready, 0 on time-out, -1 when the wait itself failed.
int WaitWritable(SocketHandle s, int timeoutMs);

// The socket's pending error (SO_ERROR), as a Windows Sockets number; 0 when none.
int PendingError(SocketHandle s);

int SetReceiveTimeout(SocketHandle s, int timeoutMs);  // 0 or an error number

// A send that can hand no byte to a peer that reads nothing fails after
// timeoutMs (0: waits for ever), with kWsaETIMEDOUT (Windows) or
// kWsaEWOULDBLOCK (POSIX). Only for a blocking socket: on Windows its sends
// are then made without blocking, awaiting room for timeoutMs.
int SetSendTimeout(SocketHandle s, int timeoutMs);  // 0 or an error number

// Send never raises a signal. Returns the bytes sent or -1 (see LastSocketError).
long Send(SocketHandle s, const char* data, std::size_t length);

// Returns the bytes received, 0 when the peer closed, -1 on an error (a
// receive time-out is reported as kWsaETIMEDOUT).
long Receive(SocketHandle s, char* buffer, std::size_t length);

// One datagram to an IPv4 address (network byte order) and port, no flags.
long SendTo(SocketHandle s, const char* data, std::size_t length, std::uint32_t address,
            std::uint16_t port);

// The serving side (the simulated device, the tests' peers).

// An IPv4 stream socket bound to address:port (network byte order address)
// and listening with the given backlog; port 0 takes a free port. The port
// can be bound again at once after the listener closes, but never while
// another socket listens on it. On failure kInvalidSocket and *error.
SocketHandle OpenTcpListener(std::uint32_t address, std::uint16_t port, int backlog, int* error);

// The longest backlog to ask for: every OS cuts it to its own limit.
inline constexpr int kMaxListenBacklog = 0x7fffffff;

// An IPv4 datagram socket bound to address:port; port 0 takes a free port.
SocketHandle OpenUdpSocket(std::uint32_t address, std::uint16_t port, int* error);

// The next connection of a listener; kInvalidSocket with *error on failure.
SocketHandle AcceptConnection(SocketHandle listener, int* error);

// The port a socket is bound to (host byte order); 0 when unknown.
std::uint16_t LocalPort(SocketHandle s);

// Ends the sending direction only: the peer reads the end of the stream.
void ShutdownSending(SocketHandle s);

// Sends small writes at once (TCP_NODELAY).
int SetNoDelay(SocketHandle s);  // 0 or an error number

// Waits until at least one of the sockets is readable (data, a closed peer,
// a pending connection or a datagram); ready[i] tells which. Returns the
// number of ready sockets, 0 on time-out (or a signal that cut the wait
// short), -1 when the wait failed.
// timeoutMs < 0 waits without limit.
int WaitReadable(const SocketHandle* sockets, bool* ready, int count, int timeoutMs);

// The classic inet_addr notation: one to four parts separated by dots, each
// decimal, octal (leading 0) or hexadecimal (leading 0x). Returns false when
// the text is not such an address. The result is in network byte order.
bool ParseClassicIPv4(const char* text, std::uint32_t* address);

// Exactly four decimal parts of 0 to 255 without leading zeros
// ("127.0.0.1"), nothing before or after. The result is in network byte order.
bool ParseDottedIPv4(const char* text, std::uint32_t* address);

// The platform's IPv4 host lookup; the first address of the answer.
bool LookupHostIPv4(const char* name, std::uint32_t* address);

}  // namespace vantrel::platform
