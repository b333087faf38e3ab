// vantrel-cli: the device operations of the window for scripts, for one unit
// or many at once.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/file_output.h"
#include "platform/file_access.h"
#include "platform/program_arguments.h"
#include "platform/socket.h"
#include "platform/standard_streams.h"
#include "platform/version.h"

namespace {

constexpr const char* kExitStatusText = R"(Exit status:
  0   success (with several units: every unit succeeded)
  1   several units: at least one did not succeed (each unit's line says why)
  2   bad options or arguments
  3   refused: the input was not accepted or the question was declined;
      nothing was sent
  4   written, but the unit reads back other values (each field is listed)
  5   a local file could not be read or written (standard output included)
  6   log fetch: the reply was cut short (no END line, or fewer records than
      asked); what arrived is saved and the unit's log is never deleted
  7   written and read back, but fields the unit does not have (a group
      it does not report, a row of another model) were left out; --force
      makes that a success
  11  socket cannot be created        (the window's failure code 1)
  12  the address does not resolve    (2)
  13  connect failed or timed out     (3)
  14  communication failed            (4)
  15  the unit's model is not known   (5)
  16  the clock reply is unusable     (6)
  17  the unit is in BASIC mode

Time limits: a connect waits 3 s, each receive 5 s; each unit's command ends
at --timeout (default 60 s), a log fetch allowed another --timeout for every
10000 records asked for.)";

// Every command's help names the units too: they are options of the program.
constexpr const char* kUnitsNote =
    "The units: -a ADDRESS (repeatable) or --hosts FILE, given before the command.";

constexpr const char* kSetFieldsText = R"fields(Fields (as in the file of export):
  buzzer.ROW.linked     true or false; ROW is a row label of the unit's
                        model: DI1.., DO1.., PINGエラー
  buzzer.ROW.timed      true ("指定時間 (秒)") or false ("連続")
  buzzer.ROW.seconds    the set time in seconds, 0.1 to 180
  ping.host1 .. host4   a PING destination
  ping.timeout          seconds, 0.1 to 3600
  ping.interval         seconds, 0.1 to 3600
  ping.errorCount       a whole number
  ping.action           0 なし, 1 ON （復帰時OFF）, 2 OFF （復帰時ON）,
                        3 電源投入時に戻る
  ping.target           全DO, DO1.. (the model's outputs)
  ntp.server1 .. server3  an NTP server)fields";

std::string VersionString() {
  const vantrel::platform::VersionNumbers v = vantrel::platform::ProgramVersion();
  return "vantrel-cli " + std::to_string(v.major) + "." + std::to_string(v.minor) + "." +
         std::to_string(v.build) + "." + std::to_string(v.revision);
}

}  // namespace

namespace {

int Run(int argc, char** argv) {
  using namespace vantrel::cli;
  // A log on standard output is the same bytes as the file it would be.
  vantrel::platform::UseBinaryStandardStreams();
  // Its Japanese texts read right on a console of any code page.
  const vantrel::platform::Utf8Console console;

  CLI::App app{
      "Configure and maintain Vantrel units from scripts: the window's operations, "
      "on one unit or many at once.",
      "vantrel-cli"};
  app.footer(kExitStatusText);
  app.set_version_flag("--version", VersionString());
  app.require_subcommand(1);
  app.fallthrough();

  CommonOptions common;
  app.add_option("-a,--address", common.addresses, "a unit's address (repeatable)");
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

  CLI::App* show = app.add_subcommand("show", "model, series, groups and every setting");

  std::string exportOutput;
  CLI::App* exportCommand = app.add_subcommand("export", "save the settings as a JSON file");
  exportCommand->add_option("-o,--output", exportOutput,
                            "file (default standard output); a folder with several units");

  WriteOptions write;
  std::string importFile;
  CLI::App* import =
      app.add_subcommand("import", "write the settings of a JSON file, then read back and compare");
  import->add_option("FILE", importFile, "the settings file, or - for standard input")->required();
  import->add_flag("--force", write.force,
                   "accept a file made for another model, and fields the unit does not have "
                   "left out (exit 0 instead of 7)");
  import->add_flag("--dry-run", write.dryRun, "print the message instead of sending it");

  std::vector<std::string> assignments;
  CLI::App* set = app.add_subcommand(
      "set", "change fields (e.g. ping.timeout=2.5 buzzer.DI1.linked=true), write, read back");
  set->add_option("FIELD=VALUE", assignments, "fields to change")->required();
  set->add_flag("--force", write.force,
                "accept fields the unit does not have left out (exit 0 instead of 7)");
  set->add_flag("--dry-run", write.dryRun, "print the message instead of sending it");

  std::optional<int> offsetHours;
  CLI::App* clock = app.add_subcommand("clock", "the unit's clock");
  clock->require_subcommand(1);
  CLI::App* clockShow = clock->add_subcommand("show", "device time, PC time, difference");
  CLI::App* clockSync =
      clock->add_subcommand("sync", "set the unit's clock from the PC clock, then read it back");
  for (CLI::App* sub : {clockShow, clockSync}) {
    sub->add_option("--offset", offsetHours,
                    "hours added to device times (default: the zone's standard offset)");
  }

  LogFetchOptions fetch;
  bool yes = false;
  std::string formatName = "text";
  CLI::App* log = app.add_subcommand("log", "the unit's event log");
  log->require_subcommand(1);
  CLI::App* logCount = log->add_subcommand("count", "how many records the unit holds");
  CLI::App* logFetch = log->add_subcommand("fetch", "fetch and save the log");
  logFetch->add_option("-o,--output", fetch.output,
                       "file or - (default standard output); a folder with several units");
  logFetch->add_option("--format", formatName, "text (the window's file), csv or jsonl")
      ->check(CLI::IsMember({"text", "csv", "jsonl"}));
  logFetch->add_flag("--delete-after", fetch.deleteAfter,
                     "delete the unit's log once the file is complete and on the disk");
  logFetch->add_option("--offset", fetch.offsetHours,
                       "hours added to record times (default: the zone's standard offset)");
  CLI::App* logDelete = log->add_subcommand("delete", "delete the unit's log");
  logDelete->add_flag("-y,--yes", yes, "do not ask");

  CLI::App* buzzer = app.add_subcommand("buzzer", "sound the buzzer for one second");

  for (CLI::App* sub : {show, exportCommand, import, set, clock, clockShow, clockSync, log,
                        logCount, logFetch, logDelete, buzzer}) {
    // set's list of fields stays, the note after it.
    sub->footer(sub == set ? std::string(kSetFieldsText) + "\n\n" + kUnitsNote : kUnitsNote);
  }

  try {
    app.parse(argc, argv);
  } catch (const CLI::RequiredError& e) {
    // A word that is no command is left over: name it, not the missing one.
    const std::vector<std::string> rest = app.remaining(true);
    if (!rest.empty()) {
      std::fprintf(stderr, "vantrel-cli: unknown command '%s' (see vantrel-cli --help)\n",
                   rest.front().c_str());
      return kExitUsage;
    }
    return app.exit(e) == 0 ? kExitOk : kExitUsage;
  } catch (const CLI::ParseError& e) {
    // Help and version end with 0; every other parse error is a usage error.
    const int status = app.exit(e);
    return status == 0 ? kExitOk : kExitUsage;
  }

  std::string error;
  if (!IsKnownDeviceCharset(common.deviceCharset)) {
    std::fprintf(stderr, "vantrel-cli: --device-charset: unknown code page '%s'\n",
                 common.deviceCharset.c_str());
    return kExitUsage;
  }
  if (!common.hostsFile.empty() && !LoadHostsFile(&common, &error)) {
    std::fprintf(stderr, "vantrel-cli: %s\n", error.c_str());
    return kExitLocalFile;
  }
  MergeDuplicateAddresses(&common.addresses);
  if (common.addresses.empty()) {
    std::fprintf(stderr, "vantrel-cli: give a unit's address with -a or --hosts\n");
    return kExitUsage;
  }
  const bool several = common.addresses.size() > 1;
  fetch.format = formatName == "csv"     ? LogFormat::kCsv
                 : formatName == "jsonl" ? LogFormat::kJsonLines
                                         : LogFormat::kText;
  if (several && ((exportCommand->parsed() && exportOutput.empty()) ||
                  (logFetch->parsed() && IsStandardOutput(fetch.output)))) {
    std::fprintf(stderr, "vantrel-cli: with several units, -o names a folder for their files\n");
    return kExitUsage;
  }
  if (logFetch->parsed() && common.json && IsStandardOutput(fetch.output)) {
    // Standard output holds the one JSON line per unit; records mixed in
    // would spoil both. --format jsonl without --json prints the records.
    std::fprintf(stderr,
                 "vantrel-cli: --json with log fetch needs -o FILE (for jsonl records on "
                 "standard output, use --format jsonl without --json)\n");
    return kExitUsage;
  }
  if (logFetch->parsed() && fetch.deleteAfter && IsStandardOutput(fetch.output)) {
    std::fprintf(stderr,
                 "vantrel-cli: --delete-after needs -o FILE (standard output cannot be synced)\n");
    return kExitUsage;
  }

  // A folder for the units' files is checked before any unit is contacted.
  const std::string* folder = !several                  ? nullptr
                              : exportCommand->parsed() ? &exportOutput
                              : logFetch->parsed()      ? &fetch.output
                                                        : nullptr;
  if (folder != nullptr && !vantrel::platform::IsFolder(*folder)) {
    std::fprintf(stderr, "vantrel-cli: %s is not a folder (with several units, -o names one)\n",
                 folder->c_str());
    return kExitLocalFile;
  }

  if (!vantrel::platform::StartSocketLibrary()) {
    std::fprintf(stderr, "vantrel-cli: the socket library cannot be started\n");
    return kExitFailureBase + 1;
  }
  if (show->parsed())
    return RunShow(common);
  if (exportCommand->parsed())
    return RunExport(common, exportOutput);
  if (import->parsed())
    return RunImport(common, importFile, write);
  if (set->parsed())
    return RunSet(common, assignments, write);
  if (clockShow->parsed())
    return RunClockShow(common, offsetHours);
  if (clockSync->parsed())
    return RunClockSync(common, offsetHours);
  if (logCount->parsed())
    return RunLogCount(common);
  if (logFetch->parsed())
    return RunLogFetch(common, fetch);
  if (logDelete->parsed())
    return RunLogDelete(common, yes);
  if (buzzer->parsed())
    return RunBuzzer(common);
  return kExitUsage;
}

}  // namespace

#ifdef _WIN32
// Windows hands the arguments over in UTF-16 (the program is linked with
// -municode): they go on in UTF-8, whatever the system's code page.
int wmain(int argc, wchar_t** argv) {
  vantrel::platform::Utf8Arguments arguments(argc, argv);
  return Run(arguments.count(), arguments.values());
}
#else
int main(int argc, char** argv) {
  return Run(argc, argv);
}
#endif
