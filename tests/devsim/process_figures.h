// What the system says about a running process: its memory, threads and
// CPU time, for the load tests' figures (process_figures_posix.cpp reads
// /proc, process_figures_win32.cpp asks the process's handle).
#pragma once

namespace vantrel::testing {

struct ProcessFigures {
  long peakResidentKiB = -1;  // the peak working set
  long residentKiB = -1;      // the working set now
  int threads = -1;
  double cpuSeconds = -1;  // user and system
};

// -1 in every field the system does not tell.
ProcessFigures ReadProcessFigures(unsigned long processId);

}  // namespace vantrel::testing
