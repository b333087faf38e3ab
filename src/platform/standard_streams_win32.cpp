#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cstdio>

#include "platform/standard_streams.h"

namespace vantrel::platform {

void UseBinaryStandardStreams() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

bool StandardErrorIsTerminal() {
  return _isatty(_fileno(stderr)) != 0;
}

namespace {

bool IsConsole(DWORD standardHandle) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(standardHandle), &mode) != 0;
}

// The code page to put back when Ctrl+C or a closed console ends the program
// before Utf8Console does; 0 for none.
std::atomic<UINT> codePageToRestore{0};

BOOL WINAPI RestoreOnEnd(DWORD) {
  if (const UINT codePage = codePageToRestore.exchange(0)) {
    SetConsoleOutputCP(codePage);
  }
  return FALSE;  // the next handler (the default one) ends the program
}

}  // namespace

Utf8Console::Utf8Console() {
  if (!IsConsole(STD_OUTPUT_HANDLE) && !IsConsole(STD_ERROR_HANDLE)) {
    return;
  }
  const UINT current = GetConsoleOutputCP();
  if (current != 0 && current != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
    previousCodePage_ = current;
    codePageToRestore = current;
    SetConsoleCtrlHandler(RestoreOnEnd, TRUE);
  }
}

Utf8Console::~Utf8Console() {
  if (previousCodePage_ != 0) {
    std::fflush(stdout);
    std::fflush(stderr);
    SetConsoleCtrlHandler(RestoreOnEnd, FALSE);
    codePageToRestore = 0;
    SetConsoleOutputCP(previousCodePage_);
  }
}

}  // namespace vantrel::platform
