/*
 * Fills the figures from two sources: a snapshot of the system's threads, which needs no handle to
 * the process, and a process handle for memory and CPU time. The threads are counted first, so a
 * process that cannot be opened still returns its count, with the other fields left at -1.
 */
#include <windows.h>
// After windows.h, which they need.
#include <psapi.h>
#include <tlhelp32.h>

#include "process_figures.h"

namespace vantrel::testing {

namespace {

int CountThreads(DWORD processId) {
  // A thread snapshot covers the threads of every process, whatever id is passed, so the loop has
  // to compare owners.
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) {
    return -1;
  }
  int count = 0;
  THREADENTRY32 entry{};
  // Thread32First fails unless dwSize holds the structure's size.
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    count += entry.th32OwnerProcessID == processId ? 1 : 0;
  }
  CloseHandle(snapshot);
  return count;
}

double Seconds(const FILETIME& time) {
  // High 1 and low 0 make 4294967296 ticks, about 429.5 seconds.
  const ULONGLONG ticks = (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  return static_cast<double>(ticks) / 1e7;  // 100 ns units
}

}  // namespace

ProcessFigures ReadProcessFigures(unsigned long processId) {
  ProcessFigures figures;
  figures.threads = CountThreads(processId);
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE,
                               static_cast<DWORD>(processId));
  if (process == nullptr) {
    return figures;
  }
  PROCESS_MEMORY_COUNTERS memory{};
  if (GetProcessMemoryInfo(process, &memory, sizeof memory)) {
    figures.peakResidentKiB = static_cast<long>(memory.PeakWorkingSetSize / 1024);
    figures.residentKiB = static_cast<long>(memory.WorkingSetSize / 1024);
  }
  FILETIME created{};
  FILETIME exited{};
  FILETIME kernel{};
  FILETIME user{};
  if (GetProcessTimes(process, &created, &exited, &kernel, &user)) {
    figures.cpuSeconds = Seconds(kernel) + Seconds(user);
  }
  CloseHandle(process);
  return figures;
}

}  // namespace vantrel::testing
