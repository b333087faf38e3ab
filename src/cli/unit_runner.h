// Running one command on many units: a pool of workers, each unit's outcome
// printed whole as it ends, tagged with its address, and one exit status.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cli/cli_link.h"
#include "cli/device_charset.h"
#include "cli/settings_document.h"
#include "link/device_ports.h"

namespace vantrel::cli {

struct CommonOptions {
  std::vector<std::string> addresses;  // -a, then the --hosts file's lines: HOST or HOST:PORT
  std::string hostsFile;
  int jobs = 4;
  bool json = false;                                  // one JSON line per unit
  bool quiet = false;                                 // no progress line, no notes
  std::string deviceCharset = kDefaultDeviceCharset;  // the units' code page for texts
  int timeoutSeconds = 60;                            // each unit's deadline for the command
  std::uint16_t clockSetPort = link::CLOCK_SET_PORT;  // the clock-set datagram's, on every unit
};

// What one unit's run produced.
struct UnitResult {
  int status = 0;
  std::string out;             // lines for stdout
  std::string err;             // lines for stderr (failures, notes)
  Json json = Json::object();  // the unit's fields for --json
  // The errno of a write to standard output the unit made itself (a log
  // streamed there) that failed: the run then ends as a failed `out` would.
  int outError = 0;
};

// Fills the result for a failure the link reported: the window's display
// text with its numbers, a plain explanation, and the exit status.
void ReportFailure(const LinkFailure& failure, UnitResult* result);
// A failure of this tool's own (refused input, a file): status and text.
void ReportProblem(int status, const std::string& text, UnitResult* result);

// Reads the --hosts file into options->addresses (one address a line,
// blanks trimmed, # starts a comment, a UTF-8 byte-order mark at the start
// skipped). False with *error (a folder, a file that cannot be read).
bool LoadHostsFile(CommonOptions* options, std::string* error);

// One unit written more than once (the same text, HOST and HOST:9998, a
// name and its address) is worked on once: the addresses are resolved, and
// of those with the same IPv4 address and command port the first given is
// kept. An address that does not resolve is kept as written (its own
// failure follows). Returns one line per merge, for the user
// ("A and B name one unit (127.0.47.102:9998): worked on once, as A").
// Lookups run on up to `jobs` threads.
std::vector<std::string> MergeSameUnits(std::vector<std::string>* addresses, int jobs);

// Runs `work` for every address on options.jobs workers and prints each
// result as it ends: with several units every line is tagged "ADDRESS: ";
// with --json one line per unit {"address", "ok", "status", fields...}.
// Returns the unit's status for one unit; for several, 0 when every unit
// succeeded, else kExitSomeUnitsFailed.
int RunOnUnits(const CommonOptions& options,
               const std::function<UnitResult(const std::string& address)>& work);

}  // namespace vantrel::cli
