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

// Milliseconds from CreateProcessW to the first idle, or -1.
double StartToFirstPaint(const wchar_t* program) {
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
  const bool smoke = argc > 1 && std::strcmp(argv[1], "--smoke") == 0;
  const int rounds = smoke ? 1 : 9;
  const std::wstring bare = Wide(VANTREL_BARE_WINDOW_PATH);
  const std::wstring window = Wide(VANTREL_APP_PATH);
  std::vector<double> bareTimes;
  std::vector<double> windowTimes;
  for (int round = 0; round < rounds; ++round) {
    const double b = StartToFirstPaint(bare.c_str());
    const double w = StartToFirstPaint(window.c_str());
    if (b < 0 || w < 0) {
      std::fprintf(stderr, "window_start_bench: a program did not start or paint\n");
      return 1;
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
