// The subcommands. Each unit adds its commands to the program: their options
// and a callback that, when the command is given, leaves in ChosenCommand
// what runs on every unit of the common options and returns the exit status
// (exit_status.h).
#pragma once

#include <functional>
#include <initializer_list>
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

// Every command's help ends with how the units are given and the exit
// statuses the command can give; `before` (if any) comes first.
void SetUnitsFooter(CLI::App* command, const std::vector<int>& statuses,
                    const std::string& before = "");

// The statuses every command on units can give (0, 1, 2, 5 for standard
// output, 11 to 15, 17), with `extra` among them, in order.
std::vector<int> UnitStatuses(std::initializer_list<int> extra = {});

// -o against the units, checked before any unit is contacted: standard
// output for one unit only; a folder (an existing one, or a name ending with
// a separator, which must exist) for any number; a file for one unit only.
// kExitOk, else kExitUsage or kExitLocalFile with the reason on stderr.
int CheckOutput(const CommonOptions& options, const std::string& output);

// raw: hosts and servers as the unit's bytes, not decoded.
int RunShow(const CommonOptions& options, bool raw);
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
  std::string output;  // file, "-" (standard output) or a folder (file_output.h)
  LogFormat format = LogFormat::kText;
  bool deleteAfter = false;
  bool overwrite = false;  // with deleteAfter: an existing file may be replaced
  std::optional<int> offsetHours;
};
int RunLogCount(const CommonOptions& options);
int RunLogFetch(const CommonOptions& options, const LogFetchOptions& fetch);
int RunLogDelete(const CommonOptions& options, bool yes);

int RunBuzzer(const CommonOptions& options);

}  // namespace vantrel::cli
