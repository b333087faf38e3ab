// What the commands share on the command line.
#include <CLI/CLI.hpp>

#include <cstdio>

#include "cli/commands.h"
#include "cli/exit_status.h"
#include "platform/file_access.h"

namespace vantrel::cli {

void SetUnitsFooter(CLI::App* command, const std::string& before) {
  // The units are options of the program, given before the command.
  const std::string units =
      "The units: -a ADDRESS (repeatable) or --hosts FILE, given before the command.";
  command->footer(before.empty() ? units : before + "\n\n" + units);
}

int CheckOutputFolder(const CommonOptions& options, const std::string& output,
                      bool toStandardOutput) {
  if (options.addresses.size() <= 1) {
    return kExitOk;
  }
  if (toStandardOutput) {
    std::fprintf(stderr, "vantrel-cli: with several units, -o names a folder for their files\n");
    return kExitUsage;
  }
  // Checked before any unit is contacted.
  if (!platform::IsFolder(output)) {
    std::fprintf(stderr, "vantrel-cli: %s is not a folder (with several units, -o names one)\n",
                 output.c_str());
    return kExitLocalFile;
  }
  return kExitOk;
}

}  // namespace vantrel::cli
