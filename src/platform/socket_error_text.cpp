// Texts for the Windows Sockets numbers, so that a message names the same
// reason on every OS.
#include <cstdio>

#include "platform/socket.h"

namespace vantrel::platform {

const char* SocketErrorText(int wsaError) {
  switch (wsaError) {
    case kWsaEINTR:
      return "Interrupted system call";
    case kWsaEBADF:
      return "Bad file descriptor";
    case kWsaEACCES:
      return "Permission denied";
    case kWsaEFAULT:
      return "Bad address";
    case kWsaEINVAL:
      return "Invalid argument";
    case kWsaEMFILE:
      return "Too many open files";
    case kWsaEWOULDBLOCK:
      return "Resource temporarily unavailable";
    case kWsaEINPROGRESS:
      return "Operation now in progress";
    case kWsaEALREADY:
      return "Operation already in progress";
    case kWsaENOTSOCK:
      return "Socket operation on non-socket";
    case kWsaEMSGSIZE:
      return "Message too long";
    case kWsaEAFNOSUPPORT:
      return "Address family not supported by protocol";
    case kWsaEADDRINUSE:
      return "Address already in use";
    case kWsaEADDRNOTAVAIL:
      return "Cannot assign requested address";
    case kWsaENETDOWN:
      return "Network is down";
    case kWsaENETUNREACH:
      return "Network is unreachable";
    case kWsaECONNABORTED:
      return "Software caused connection abort";
    case kWsaECONNRESET:
      return "Connection reset by peer";
    case kWsaENOBUFS:
      return "No buffer space available";
    case kWsaENOTCONN:
      return "Transport endpoint is not connected";
    case kWsaETIMEDOUT:
      return "Connection timed out";
    case kWsaECONNREFUSED:
      return "Connection refused";
    case kWsaEHOSTUNREACH:
      return "No route to host";
    default: {
      thread_local char text[32];
      std::snprintf(text, sizeof text, "socket error %d", wsaError);
      return text;
    }
  }
}

}  // namespace vantrel::platform
