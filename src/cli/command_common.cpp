// What the commands share on the command line.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>

#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/exit_status_help.h"
#include "cli/file_output.h"
#include "platform/file_access.h"

namespace vantrel::cli {

// Sets the help text below the command's options: before, if not empty, then a blank line, the
// note on the units and the list of exit statuses.
void SetUnitsFooter(CLI::App* command, const std::vector<int>& statuses,
                    const std::string& before) {
  // The units are options of the program, given before the command.
  const std::string units =
      "The units: -a ADDRESS (repeatable) or --hosts FILE, given before the command.\n\n" +
      ExitStatusHelp(statuses);
  command->footer(before.empty() ? units : before + "\n\n" + units);
}

// Joins the statuses shared by the commands that work on units with the command's own. Sorting
// lets callers pass extra in whatever order they like. Duplicates are kept, so extra should not
// repeat one of the shared statuses.
std::vector<int> UnitStatuses(std::initializer_list<int> extra) {
  std::vector<int> statuses = {kExitOk,
                               kExitSomeUnitsFailed,
                               kExitUsage,
                               kExitLocalFile,
                               kExitFailureBase + 1,
                               kExitFailureBase + 2,
                               kExitFailureBase + 3,
                               kExitFailureBase + 4,
                               kExitFailureBase + 5,
                               kExitBasicMode};
  statuses.insert(statuses.end(), extra.begin(), extra.end());
  std::sort(statuses.begin(), statuses.end());
  return statuses;
}

// Checks that -o suits the number of units. Returns kExitOk, or prints the reason and returns the
// status to end with. An existing folder suits one unit or several; standard output and a single
// file suit only one, as several units would have to share them.
int CheckOutput(const CommonOptions& options, const std::string& output) {
  const bool several = options.addresses.size() > 1;
  switch (OutputKindOf(output)) {
    case OutputKind::kStandardOutput:
      // A usage error, since -o does not name a place on disk here; the folder and file cases
      // below report kExitLocalFile.
      if (several) {
        std::fprintf(stderr,
                     "vantrel-cli: with several units, -o names a folder for their files\n");
        return kExitUsage;
      }
      return kExitOk;
    case OutputKind::kFolder:
      // A name ending with a separator means a folder; it is not made here,
      // so a mistyped name scatters no files.
      if (!platform::IsFolder(output)) {
        std::fprintf(stderr, "vantrel-cli: %s is not a folder\n", output.c_str());
        return kExitLocalFile;
      }
      return kExitOk;
    case OutputKind::kFile:
      if (several) {
        std::fprintf(stderr, "vantrel-cli: %s is not a folder (with several units, -o names one)\n",
                     output.c_str());
        return kExitLocalFile;
      }
      return kExitOk;
  }
  // Each case above returns, so this is reached only by a value outside them.
  return kExitOk;
}

}  // namespace vantrel::cli
