// Texts for the Windows Sockets numbers, so that a message names the same
// reason on every OS: one table, with the system's short text and the plain
// words the command-line tool tells a person.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/socket.h"

namespace vantrel::platform {

namespace {

struct SocketErrorRow {
  int number;
  const char* text;   // as the system names it
  const char* plain;  // for a person who runs the tool; empty: none
};

constexpr SocketErrorRow kSocketErrors[] = {
    {kWsaEINTR, "Interrupted system call", ""},
    {kWsaEBADF, "Bad file descriptor", ""},
    {kWsaEACCES, "Permission denied", ""},
    {kWsaEFAULT, "Bad address", ""},
    {kWsaEINVAL, "Invalid argument", ""},
    {kWsaEMFILE, "Too many open files", "too many open files"},
    {kWsaEWOULDBLOCK, "Resource temporarily unavailable", ""},
    {kWsaEINPROGRESS, "Operation now in progress", ""},
    {kWsaEALREADY, "Operation already in progress", ""},
    {kWsaENOTSOCK, "Socket operation on non-socket", ""},
    {kWsaEMSGSIZE, "Message too long", ""},
    {kWsaEAFNOSUPPORT, "Address family not supported by protocol", ""},
    {kWsaEADDRINUSE, "Address already in use", ""},
    {kWsaEADDRNOTAVAIL, "Cannot assign requested address", ""},
    {kWsaENETDOWN, "Network is down", ""},
    {kWsaENETUNREACH, "Network is unreachable", "the network is unreachable"},
    {kWsaECONNABORTED, "Software caused connection abort", ""},
    {kWsaECONNRESET, "Connection reset by peer", "the connection was reset by the peer"},
    {kWsaENOBUFS, "No buffer space available", "no buffer space"},
    {kWsaENOTCONN, "Transport endpoint is not connected", ""},
    {kWsaETIMEDOUT, "Connection timed out", "no answer in time"},
    {kWsaECONNREFUSED, "Connection refused", "the connection was refused"},
    {kWsaEHOSTUNREACH, "No route to host", "no route to the host"},
};

const SocketErrorRow* Find(int wsaError) {
  for (const SocketErrorRow& row : kSocketErrors) {
    if (row.number == wsaError) {
      return &row;
    }
  }
  return nullptr;
}

}  // namespace

const char* SocketErrorText(int wsaError) {
  if (const SocketErrorRow* row = Find(wsaError)) {
    return row->text;
  }
  thread_local char text[32];
  std::snprintf(text, sizeof text, "socket error %d", wsaError);
  return text;
}

std::string SocketErrorPlainText(std::intptr_t wsaError) {
  if (wsaError >= INT_MIN && wsaError <= INT_MAX) {
    const SocketErrorRow* row = Find(static_cast<int>(wsaError));
    if (row != nullptr && row->plain[0] != '\0') {
      return row->plain;
    }
  }
  return "socket error " + std::to_string(wsaError);
}

}  // namespace vantrel::platform
