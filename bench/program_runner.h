// Runs a program as a process of its own and reports its wall time and its
// peak memory (wait4's maximum resident set size). Linux counts into a
// child's peak the memory of the process it was forked from, so the
// programs are started by a small helper forked at the bench's start, before
// the bench holds anything large: a peak at or below the helper's own
// resident size (HelperKilobytes) says nothing.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "bench_support.h"

namespace vantrel::bench {

struct ProgramRun {
  int status = -1;          // the exit code; 128 + the signal; -1: not started
  double seconds = -1;      // from the fork to the end of the wait
  long peakKilobytes = -1;  // wait4's ru_maxrss
};

class ProgramRunner {
 public:
  ProgramRunner() = default;
  ProgramRunner(const ProgramRunner&) = delete;
  ProgramRunner& operator=(const ProgramRunner&) = delete;
  // Closing the request pipe ends the helper.
  ~ProgramRunner();

  // Forks the helper. Call it first thing in main, before other threads.
  bool Start();

  // Runs args[0] (a path) with args, its standard output and error into
  // outputPath (made anew), its input the null device, and waits for its end.
  ProgramRun Run(const std::vector<std::string>& args, const std::string& outputPath);

  // Run, and when the program did not end with 0, prints its status and its
  // output to stderr.
  ProgramRun RunReportingFailure(const std::vector<std::string>& args,
                                 const std::string& outputPath);

  // The helper's resident size now, in KiB.
  long HelperKilobytes() const;

 private:
  pid_t helper_ = -1;
  int requests_ = -1;
  int answers_ = -1;
};

// The start of a bench that times programs: the runner before anything
// else, then the options (bench_support.h), then the warning of a build
// without optimisation. 0 to go on; else the exit status, the reason said.
int StartProgramBench(int argc, char** argv, const char* defaultAddress, ProgramRunner* runner,
                      Options* options);

}  // namespace vantrel::bench
