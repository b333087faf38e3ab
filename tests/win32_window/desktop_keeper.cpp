// Keeps Wine's desktop up while the window tests run. The first program
// that needs the desktop starts Wine's desktop process, which inherits that
// program's standard output, and the desktop ends only some seconds after
// its last program: a test that started it would hold ctest's pipe open that
// long. Started first with its output going nowhere, this program starts the
// desktop instead and stays on it until told to stop.
//   desktop_keeper READY-FILE  stays on the desktop; writes READY-FILE once on it
//   desktop_keeper --stop      ends the one that stays
#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace {

constexpr wchar_t kStopEvent[] = L"Local\\VantrelDesktopKeeperStop";
// Longer than any test run; the keeper never outlives a forgotten stop by more.
constexpr DWORD kLongestStayMs = 60 * 60 * 1000;

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fputs("usage: desktop_keeper READY-FILE | --stop\n", stderr);
    return 2;
  }
  if (std::wcscmp(argv[1], L"--stop") == 0) {
    HANDLE stop = OpenEventW(EVENT_MODIFY_STATE, FALSE, kStopEvent);
    if (stop == nullptr) {
      return 0;  // none stays
    }
    SetEvent(stop);
    CloseHandle(stop);
    return 0;
  }
  HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, kStopEvent);
  if (stop == nullptr) {
    return 1;
  }
  // A message-only window puts the thread on the desktop, which starts it.
  HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  if (window == nullptr || GetDesktopWindow() == nullptr) {
    return 1;
  }
  HANDLE ready = CreateFileW(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  if (ready == INVALID_HANDLE_VALUE) {
    return 1;
  }
  CloseHandle(ready);
  const ULONGLONG until = GetTickCount64() + kLongestStayMs;
  while (GetTickCount64() < until) {
    const DWORD left = static_cast<DWORD>(until - GetTickCount64());
    if (MsgWaitForMultipleObjects(1, &stop, FALSE, left, QS_ALLINPUT) == WAIT_OBJECT_0) {
      break;
    }
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      DispatchMessageW(&message);
    }
  }
  DestroyWindow(window);
  CloseHandle(stop);
  return 0;
}
