// vantrel-cli: the device operations of the window for scripts, for one unit
// or many at once.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/exit_status_help.h"
#include "cli/unit_address.h"
#include "platform/program_arguments.h"
#include "platform/side_files.h"
#include "platform/socket.h"
#include "platform/standard_streams.h"
#include "platform/version.h"

namespace {

constexpr const char* kTimeLimitsText =
    R"(Time limits: a connect waits 3 s, each receive 5 s; each unit's command ends
at --timeout (default 60 s), a log fetch allowed another --timeout for every
10000 records asked for.)";

std::string VersionString() {
  const vantrel::platform::VersionNumbers v = vantrel::platform::ProgramVersion();
  return "vantrel-cli " + std::to_string(v.major) + "." + std::to_string(v.minor) + "." +
         std::to_string(v.build) + "." + std::to_string(v.revision);
}

}  // namespace

int ProgramMain(int argc, char** argv) {
  using namespace vantrel::cli;
  // A log on standard output is the same bytes as the file it would be.
  vantrel::platform::UseBinaryStandardStreams();
  // Its Japanese texts read right on a console of any code page.
  const vantrel::platform::Utf8Console console;
  // A run stopped by a signal leaves no half file behind.
  vantrel::platform::RemoveSideFilesOnSignal();

  CLI::App app{
      "Configure and maintain Vantrel units from scripts: the window's operations, "
      "on one unit or many at once.",
      "vantrel-cli"};
  app.footer(ExitStatusHelp(AllExitStatuses()) + "\n\n" + kTimeLimitsText);
  app.set_version_flag("--version", VersionString() + "\n" + vantrel::platform::kLicenceLine);
  app.require_subcommand(1);
  app.fallthrough();

  CommonOptions common;
  // One address per -a: a word after it is the command, never a second unit.
  app.add_option("-a,--address", common.addresses,
                 "a unit's address (repeatable); HOST:PORT for a unit reached through a port "
                 "forward (default port 9998)")
      ->allow_extra_args(false);
  app.add_option("--hosts", common.hostsFile,
                 "a file of unit addresses, one a line, # starts a comment");
  app.add_option("-j,--jobs", common.jobs, "units worked on at once (default 4)")
      ->check(CLI::Range(1, 256));
  app.add_flag("--json", common.json, "one JSON line per unit");
  app.add_flag("-q,--quiet", common.quiet, "no progress line, notes or confirmations");
  app.add_option("--timeout", common.timeoutSeconds,
                 "seconds each unit's command may take (default 60; a log fetch gets more for "
                 "a large log)")
      ->check(CLI::Range(1, 86400));
  app.add_option("--device-charset", common.deviceCharset,
                 "the units' code page for hosts and servers in JSON (default CP932, "
                 "Shift-JIS; any iconv name, UTF-8 too)");

  std::string udpPortText;
  CLI::Option* udpPort =
      app.add_option("--udp-port", udpPortText,
                     "UDP port of the clock-set datagram on every unit's host (default 30718)")
          ->type_name("N");

  ChosenCommand chosen;
  AddShowCommands(&app, &chosen);
  AddWriteCommands(&app, &chosen);
  AddClockCommands(&app, &chosen);
  AddLogCommands(&app, &chosen);
  AddBuzzerCommand(&app, &chosen);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // A word where the command goes that is no command (with none given, or
    // before the one given): name it, not the missing command or the extras.
    const std::vector<std::string> stray = app.remaining(false);
    const bool strayWord = dynamic_cast<const CLI::RequiredError*>(&e) != nullptr ||
                           dynamic_cast<const CLI::ExtrasError*>(&e) != nullptr;
    if (strayWord && !stray.empty()) {
      std::fprintf(stderr, "vantrel-cli: unknown command '%s' (see vantrel-cli --help)\n",
                   stray.front().c_str());
      return kExitUsage;
    }
    // Help and version end with 0; every other parse error is a usage error.
    return app.exit(e) == 0 ? kExitOk : kExitUsage;
  }

  std::string error;
  if (udpPort->count() > 0 && !ParsePort(udpPortText, &common.clockSetPort, &error)) {
    std::fprintf(stderr, "vantrel-cli: --udp-port: %s\n", error.c_str());
    return kExitUsage;
  }
  if (!IsKnownDeviceCharset(common.deviceCharset)) {
    std::fprintf(stderr, "vantrel-cli: --device-charset: unknown code page '%s'\n",
                 common.deviceCharset.c_str());
    return kExitUsage;
  }
  if (!common.hostsFile.empty() && !LoadHostsFile(&common, &error)) {
    std::fprintf(stderr, "vantrel-cli: %s\n", error.c_str());
    return kExitLocalFile;
  }
  if (common.addresses.empty()) {
    std::fprintf(stderr, "vantrel-cli: give a unit's address with -a or --hosts\n");
    return kExitUsage;
  }
  for (const std::string& address : common.addresses) {
    UnitAddress unit;
    if (!ParseUnitAddress(address, &unit, &error)) {
      std::fprintf(stderr, "vantrel-cli: unit address '%s': %s\n", address.c_str(), error.c_str());
      return kExitUsage;
    }
  }
  // The lookups of the merge need the socket library.
  if (!vantrel::platform::StartSocketLibrary()) {
    std::fprintf(stderr, "vantrel-cli: the socket library cannot be started\n");
    return kExitFailureBase + 1;
  }
  // Before any unit is contacted: one unit is never worked on twice at once.
  for (const std::string& note : MergeSameUnits(&common.addresses, common.jobs)) {
    if (!common.quiet) {
      std::fprintf(stderr, "vantrel-cli: %s\n", note.c_str());
    }
  }
  if (chosen.check) {
    if (const int status = chosen.check(common); status != kExitOk) {
      return status;
    }
  }
  return chosen.run ? chosen.run(common) : kExitUsage;
}
