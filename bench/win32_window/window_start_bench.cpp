// Start to first paint: vantrel.exe against a bare Win32 window with the same
// font, each started as a process and timed until its window thread first
// waits for input with nothing left to do (WaitForInputIdle), which is after
// its first paint. Rounds alternate the two; prints the first round and the
// medians, and the ratio of the medians (the window should take at most 1.5
// times the bare window). --smoke: one round, no verdict. --against PATH:
// another build of vantrel.exe (an earlier one) timed in the same rounds.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ui/window/control_ids.h"

namespace {

// Whether a visible top-level window of the process shows the address field:
// the main window does, a message box does not. (The window makes the
// windows of its hidden controls only when they first show, so their number
// tells nothing.)
bool ShowsMainWindow(DWORD processId) {
  struct Search {
    DWORD processId;
    bool found;
  } search{processId, false};
  EnumWindows(
      [](HWND window, LPARAM parameter) -> BOOL {
        auto* seen = reinterpret_cast<Search*>(parameter);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        HWND address = GetDlgItem(window, vantrel::ui::id::kAddress);
        if (owner == seen->processId && IsWindowVisible(window) && address != nullptr &&
            IsWindowVisible(address)) {
          seen->found = true;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Milliseconds from CreateProcessW to the first idle, or -1; whether the
// program showed its main window then in *mainWindow.
double StartToFirstPaint(const wchar_t* program, bool* mainWindow) {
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
  *mainWindow = ShowsMainWindow(process.dwProcessId);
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

std::wstring Wide(const char* path) {
  return std::wstring(path, path + std::strlen(path));
}

}  // namespace

int main(int argc, char** argv) {
  bool smoke = false;
  std::wstring other;  // --against PATH
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--smoke") == 0) {
      smoke = true;
    } else if (std::strcmp(argv[i], "--against") == 0 && i + 1 < argc) {
      other = Wide(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: window_start_bench [--smoke] [--against VANTREL_EXE]\n");
      return 2;
    }
  }
  const int rounds = smoke ? 1 : 9;
  const std::wstring bare = Wide(VANTREL_BARE_WINDOW_PATH);
  const std::wstring window = Wide(VANTREL_APP_PATH);
  std::vector<double> bareTimes;
  std::vector<double> windowTimes;
  std::vector<double> otherTimes;
  for (int round = 0; round < rounds; ++round) {
    bool bareMain = false;
    bool windowMain = false;
    bool otherMain = true;
    const double b = StartToFirstPaint(bare.c_str(), &bareMain);
    // The two builds take turns at going first.
    const bool otherFirst = !other.empty() && round % 2 == 1;
    double o = 0;
    if (otherFirst) {
      o = StartToFirstPaint(other.c_str(), &otherMain);
    }
    const double w = StartToFirstPaint(window.c_str(), &windowMain);
    if (!other.empty() && !otherFirst) {
      o = StartToFirstPaint(other.c_str(), &otherMain);
    }
    if (b < 0 || w < 0 || o < 0) {
      std::fprintf(stderr, "window_start_bench: a program did not start or paint\n");
      return 1;
    }
    // Without a network adapter besides loopback the program shows only its
    // message box: that start is not the window's, and timing it would
    // flatter the window.
    if (!windowMain || !otherMain) {
      std::fprintf(stderr,
                   "window_start_bench: vantrel.exe showed no main window (its message box "
                   "only: this machine has no network adapter besides loopback?)\n");
      return smoke ? 0 : 1;
    }
    bareTimes.push_back(b);
    windowTimes.push_back(w);
    std::printf("  round %d: bare %.1f ms, vantrel.exe %.1f ms", round + 1, b, w);
    if (!other.empty()) {
      otherTimes.push_back(o);
      std::printf(", the other vantrel.exe %.1f ms", o);
    }
    std::printf("\n");
  }
  const double ratio = Median(windowTimes) / Median(bareTimes);
  std::printf("start to first paint, %d rounds\n", rounds);
  std::printf("  bare Win32 window:  first %.1f ms, median %.1f ms\n", bareTimes.front(),
              Median(bareTimes));
  std::printf("  vantrel.exe:        first %.1f ms, median %.1f ms\n", windowTimes.front(),
              Median(windowTimes));
  if (!other.empty()) {
    std::printf("  other vantrel.exe:  first %.1f ms, median %.1f ms, ratio of medians %.2f\n",
                otherTimes.front(), Median(otherTimes), Median(otherTimes) / Median(bareTimes));
  }
  std::printf("  ratio of medians:   %.2f (at most 1.5)\n", ratio);
  if (smoke) {
    return 0;
  }
  return ratio <= 1.5 ? 0 : 1;
}
