// The stop request on Windows: the console's control events (Ctrl+C,
// Ctrl+Break, closing the console window, logging off, shutting down) and a
// named event that a parent process can set, the counterpart of SIGTERM.
// Each wakes a loopback socket, the handle every wait includes.
#include <windows.h>

#include "platform/wake_socket.h"
#include "stop_signal.h"

namespace vantrel::devsim {

namespace {

platform::WakeSocket* stopWake = nullptr;
// Set once the simulator has ended its connections.
HANDLE finished = nullptr;
HANDLE stopEvent = nullptr;
HANDLE stopEventWait = nullptr;

// The longest a console close waits for the connections to end; the system
// ends the process a few seconds after the close in any case.
constexpr DWORD kCloseWaitMs = 4000;

BOOL WINAPI OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      stopWake->Wake();
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      // The process ends when this returns: let the stop run first.
      stopWake->Wake();
      WaitForSingleObject(finished, kCloseWaitMs);
      return TRUE;
    default:
      return FALSE;
  }
}

void CALLBACK OnStopEvent(void*, BOOLEAN) {
  stopWake->Wake();
}

std::string Failure(const char* what) {
  return std::string("cannot set up the stop signal: ") + what + " failed with error " +
         std::to_string(GetLastError());
}

}  // namespace

StopSignal::~StopSignal() {
  if (finished != nullptr) {
    SetEvent(finished);
  }
}

bool StopSignal::Install(std::string* error) {
  static platform::WakeSocket wake;
  int wakeError = 0;
  if (!wake.Open(&wakeError)) {
    *error = std::string("cannot set up the stop signal: ") + platform::SocketErrorText(wakeError);
    return false;
  }
  stopWake = &wake;
  handle_ = wake.handle();
  finished = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (finished == nullptr) {
    *error = Failure("CreateEvent");
    return false;
  }
  if (!SetConsoleCtrlHandler(OnConsoleEvent, TRUE)) {
    *error = Failure("SetConsoleCtrlHandler");
    return false;
  }
  const std::string name = "Local\\vantrel-devsim-stop-" + std::to_string(GetCurrentProcessId());
  stopEvent = CreateEventA(nullptr, TRUE, FALSE, name.c_str());
  if (stopEvent == nullptr) {
    *error = Failure("CreateEvent");
    return false;
  }
  if (!RegisterWaitForSingleObject(&stopEventWait, stopEvent, OnStopEvent, nullptr, INFINITE,
                                   WT_EXECUTEONLYONCE)) {
    *error = Failure("RegisterWaitForSingleObject");
    return false;
  }
  return true;
}

}  // namespace vantrel::devsim
