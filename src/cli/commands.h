// The subcommands. Each unit adds its commands to the program: their options
// and a callback that, when the command is given, leaves in ChosenCommand
// what runs on every unit of the common options and returns the exit status
// (exit_status.h).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/log_formats.h"
#include "cli/unit_runner.h"

namespace CLI {
class App;
}

namespace vantrel::cli {

// The command given, as its callback leaves it. `check` tests its options
// against the units before any unit is contacted: kExitOk to go on, else the
// exit status (the reason is on stderr). `run` works on the units.
struct ChosenCommand {
  std::function<int(const CommonOptions&)> check;
  std::function<int(const CommonOptions&)> run;
};

// show and export (command_show.cpp).
void AddShowCommands(CLI::App* app, ChosenCommand* chosen);
// import and set (command_import.cpp).
void AddWriteCommands(CLI::App* app, ChosenCommand* chosen);
// clock show and clock sync (command_clock.cpp).
void AddClockCommands(CLI::App* app, ChosenCommand* chosen);
// log count, log fetch and log delete (command_log.cpp).
void AddLogCommands(CLI::App* app, ChosenCommand* chosen);
// buzzer (command_show.cpp).
void AddBuzzerCommand(CLI::App* app, ChosenCommand* chosen);

// Every command's help ends with how the units are given; `before` (if any)
// comes first.
void SetUnitsFooter(CLI::App* command, const std::string& before = "");

// With several units, -o names a folder for their files: kExitUsage when the
// output is standard output, kExitLocalFile when it is no folder, else
// kExitOk (and kExitOk for one unit).
int CheckOutputFolder(const CommonOptions& options, const std::string& output,
                      bool toStandardOutput);

int RunShow(const CommonOptions& options);
int RunExport(const CommonOptions& options, const std::string& output);

struct WriteOptions {
  bool force = false;   // import: a file for another model
  bool dryRun = false;  // print the message instead of sending it
};
int RunImport(const CommonOptions& options, const std::string& file, const WriteOptions& write);
int RunSet(const CommonOptions& options, const std::vector<std::string>& assignments,
           const WriteOptions& write);

// offsetHours: nullopt is the zone's standard offset, as the window starts.
int RunClockShow(const CommonOptions& options, std::optional<int> offsetHours);
int RunClockSync(const CommonOptions& options, std::optional<int> offsetHours);

struct LogFetchOptions {
  std::string output;  // file, "-" (standard output) or, with several units, a folder
  LogFormat format = LogFormat::kText;
  bool deleteAfter = false;
  std::optional<int> offsetHours;
};
int RunLogCount(const CommonOptions& options);
int RunLogFetch(const CommonOptions& options, const LogFetchOptions& fetch);
int RunLogDelete(const CommonOptions& options, bool yes);

int RunBuzzer(const CommonOptions& options);

}  // namespace vantrel::cli
