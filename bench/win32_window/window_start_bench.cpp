// Start to first paint: vantrel.exe against a bare Win32 window with the same
// font, each started as a process and timed until its window thread first
// waits for input with nothing left to do (WaitForInputIdle), which is after
// its first paint. Rounds alternate the two; prints the first round and the
// medians, and the ratio of the medians (the window should take at most 1.5
// times the bare window). --smoke: one round, no verdict.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The most controls any visible top-level window of a process holds: the
// main window has dozens, a message box a handful.
int MostControlsOfAWindow(DWORD processId) {
  struct Search {
    DWORD processId;
    int most;
  } search{processId, 0};
  EnumWindows(
      [](HWND window, LPARAM parameter) -> BOOL {
        auto* found = reinterpret_cast<Search*>(parameter);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == found->processId && IsWindowVisible(window)) {
          int controls = 0;
          EnumChildWindows(
              window,
              [](HWND, LPARAM count) -> BOOL {
                ++*reinterpret_cast<int*>(count);
                return TRUE;
              },
              reinterpret_cast<LPARAM>(&controls));
          found->most = std::max(found->most, controls);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.most;
}

// Milliseconds from CreateProcessW to the first idle, or -1; the most
// controls a window of the program showed then in *controls.
double StartToFirstPaint(const wchar_t* program, int* controls) {
  std::wstring commandLine = std::wstring(L"\"") + program + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  LARGE_INTEGER frequency;
  LARGE_INTEGER start;
  LARGE_INTEGER idle;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  if (!CreateProcessW(program, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return -1;
  }
  const DWORD waited = WaitForInputIdle(process.hProcess, 30000);
  QueryPerformanceCounter(&idle);
  *controls = MostControlsOfAWindow(process.dwProcessId);
  TerminateProcess(process.hProcess, 0);
  WaitForSingleObject(process.hProcess, 10000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  if (waited != 0) {
    return -1;
  }
  return 1000.0 * static_cast<double>(idle.QuadPart - start.QuadPart) /
         static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Fewer controls than this: not the main window.
constexpr int kLeastMainWindowControls = 20;

std::wstring Wide(const char* path) {
  return std::wstring(path, path + std::strlen(path));
}

}  // namespace

int main(int argc, char** argv) {
  const bool smoke = argc > 1 && std::strcmp(argv[1], "--smoke") == 0;
  const int rounds = smoke ? 1 : 9;
  const std::wstring bare = Wide(VANTREL_BARE_WINDOW_PATH);
  const std::wstring window = Wide(VANTREL_APP_PATH);
  std::vector<double> bareTimes;
  std::vector<double> windowTimes;
  for (int round = 0; round < rounds; ++round) {
    int bareControls = 0;
    int windowControls = 0;
    const double b = StartToFirstPaint(bare.c_str(), &bareControls);
    const double w = StartToFirstPaint(window.c_str(), &windowControls);
    if (b < 0 || w < 0) {
      std::fprintf(stderr, "window_start_bench: a program did not start or paint\n");
      return 1;
    }
    // Without a network adapter besides loopback the program shows only its
    // message box: that start is not the window's, and timing it would
    // flatter the window.
    if (windowControls < kLeastMainWindowControls) {
      std::fprintf(stderr,
                   "window_start_bench: vantrel.exe showed no main window (a window with %d "
                   "controls: its message box; this machine has no network adapter besides "
                   "loopback?)\n",
                   windowControls);
      return smoke ? 0 : 1;
    }
    bareTimes.push_back(b);
    windowTimes.push_back(w);
    std::printf("  round %d: bare %.1f ms, vantrel.exe %.1f ms\n", round + 1, b, w);
  }
  const double ratio = Median(windowTimes) / Median(bareTimes);
  std::printf("start to first paint, %d rounds\n", rounds);
  std::printf("  bare Win32 window:  first %.1f ms, median %.1f ms\n", bareTimes.front(),
              Median(bareTimes));
  std::printf("  vantrel.exe:        first %.1f ms, median %.1f ms\n", windowTimes.front(),
              Median(windowTimes));
  std::printf("  ratio of medians:   %.2f (at most 1.5)\n", ratio);
  if (smoke) {
    return 0;
  }
  return ratio <= 1.5 ? 0 : 1;
}
