// The subcommands. Each runs on every unit of the common options and returns
// the exit status (exit_status.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/log_formats.h"
#include "cli/unit_runner.h"

namespace vantrel::cli {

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
