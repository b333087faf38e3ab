/*
 * Gathers a process's figures from two text files under /proc: memory and thread count from the
 * labelled lines of status, CPU time from the numbered fields of stat. A label that does not turn
 * up leaves its field at -1.
 */
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "process_figures.h"

namespace vantrel::testing {

ProcessFigures ReadProcessFigures(unsigned long processId) {
  ProcessFigures figures;
  const std::string folder = "/proc/" + std::to_string(processId);
  std::ifstream status(folder + "/status");
  std::string line;
  while (std::getline(status, line)) {
    std::istringstream fields(line);
    std::string name;
    fields >> name;
    if (name == "VmHWM:") {
      fields >> figures.peakResidentKiB;
    } else if (name == "VmRSS:") {
      fields >> figures.residentKiB;
    } else if (name == "Threads:") {
      fields >> figures.threads;
    }
  }
  std::ifstream statFile(folder + "/stat");
  std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
  // Fields 14 and 15 (utime, stime) follow the command name in parentheses.
  std::istringstream rest(stat.substr(stat.rfind(')') + 2));
  std::string skip;
  // The text starts at field 3, the state letter, so eleven words are skipped. Searching for the
  // last ')' keeps spaces or parentheses in the command name from shifting the count.
  for (int field = 3; field <= 13; ++field) {
    rest >> skip;
  }
  long long userTicks = 0;
  long long systemTicks = 0;
  if (rest >> userTicks >> systemTicks) {
    // The times are in clock ticks: at 100 ticks a second, 250 ticks give 2.5.
    figures.cpuSeconds = static_cast<double>(userTicks + systemTicks) / sysconf(_SC_CLK_TCK);
  }
  return figures;
}

}  // namespace vantrel::testing
