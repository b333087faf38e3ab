// vantrel-cli's outputs and limits: -o on a symbolic link, a FIFO and a
// device; standard output that cannot be written; a log reply cut short with
// --delete-after; the per-unit deadline against a trickling unit; the hosts
// file, the output folder and the order of several units' results.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "cli_process.h"
#include "devsim_runner.h"
#include "scripted_peer.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace vantrel::testing {
namespace {

using Json = nlohmann::ordered_json;

// The simulated log of three records as the window's file, offset 0.
constexpr const char* kThreeRecords =
    "2024/04/01 00:00:00 DI1 ON\r\n"
    "2024/04/01 00:01:00 DO2 OFF\r\n"
    "2024/04/01 00:02:00 PING1 NG\r\n";

// Covers the risk of --delete-after: the delete must depend on the END line, not on the number of
// records. Here 3 of 3 records arrive, yet the status is 6 and the log stays on the unit.
TEST(CliOutput, ReplyCutShortIsSavedButNeverDeleted) {
  const std::string address = "127.0.13.200";
  DevsimRunner device;
  // The log reply without its END line, then the unit closes.
  ASSERT_TRUE(device.StartRecorded(
      address, {"--log-records", "3", "--fault", "close-early", "--fault-on", "LOGGET"}))
      << device.failure();
  const std::string file = MakeTempFolder("cut-short") + "/log.txt";
  const CliRun run =
      RunCli({"-a", address, "log", "fetch", "--delete-after", "--offset", "0", "-o", file});
  EXPECT_EQ(run.status, 6) << run.err;
  EXPECT_NE(run.err.find("the log is incomplete: 3 of 3 records, the reply ended before its END "
                         "line; saved what arrived to " +
                         file + "; the unit's log was not deleted"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(ReadFileBytes(file), kThreeRecords);
  // Compared before the count below adds a request. The first read precedes the LOGGET, whose 0,3
  // covers the three records; no LOGDEL follows.
  EXPECT_EQ(device.ReceivedTcp(),
            (std::vector<std::string>{"GETPARAM\r\n", "LOGGET\r\n0,3\r\nEND\r\n\r\n"}));
  // A fresh count from the unit confirms that its three records are still there.
  EXPECT_EQ(RunCli({"-a", address, "log", "count"}).out, "3\n");
}

TEST(CliOutput, WholeReplyToStandardOutputExitsZero) {
  const std::string address = "127.0.13.201";
  DevsimRunner device;
  ASSERT_TRUE(device.Start(address, {"--log-records", "3"})) << device.failure();
  const CliRun run = RunCli({"-a", address, "log", "fetch", "--offset", "0"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, kThreeRecords);
  // Standard output is where --json's lines go: records there are refused.
  const CliRun json = RunCli({"-a", address, "--json", "log", "fetch"});
  // A conflict between options is a usage error, status 2, unlike a fault of the unit or of a
  // file.
  EXPECT_EQ(json.status, 2);
  EXPECT_NE(json.err.find("--json with log fetch needs -o FILE"), std::string::npos) << json.err;
}

TEST(CliOutput, TricklingUnitEndsAtItsDeadline) {
  const std::string address = "127.0.13.202";
  DevsimRunner device;
  // One byte of GETPARAM's reply every 500 ms: each receive is inside its
  // 5 s, the whole reply would take minutes.
  ASSERT_TRUE(device.Start(address, {"--trickle", "500", "--fault-on", "GETPARAM"}))
      << device.failure();
  // In 2 s about four bytes arrive, each well inside the receive limit. Only a deadline over the
  // whole operation can end this run.
  const CliRun run = RunCli({"-a", address, "--timeout", "2", "show"});
  EXPECT_EQ(run.status, 14) << run.err;
  // One line, the deadline first; not a connection error of the unit.
  EXPECT_EQ(run.err, address + ": did not finish within 2 s (--timeout); 通信エラー : 10060\n");
  // No partial settings may reach standard output, where a script could take them for a whole
  // reply.
  EXPECT_EQ(run.out, "");
}

TEST(CliOutput, ClockSyncTheUnitIgnoredReadsBackDiffers) {
  const std::string address = "127.0.13.203";
  // A unit whose clock stays at 2000/01/01 00:00:00 whatever it is sent
  // (its answer to GETPARAM is the one pair TIME 0).
  ScriptedPeer unit(address, Chunks({"TIME\r\n0\r\n", "END\r\n\r\n"}));
  ASSERT_TRUE(unit.Listening());
  // The clock is set by a datagram, which brings no reply, so the program learns the outcome by
  // reading the time back. The unmoved clock gives status 4. Offset 0 makes TIME 0 read as
  // 2000/01/01 00:00:00 whatever the machine's time zone.
  const CliRun run = RunCli({"-a", address, "clock", "sync", "--offset", "0"});
  EXPECT_EQ(run.status, 4) << run.err;
  EXPECT_NE(run.out.find("device time: 2000/01/01 00:00:00\n"), std::string::npos) << run.out;
  // The search starts at the "s" after the number of seconds, because that difference depends on
  // when the test runs.
  EXPECT_NE(run.err.find("s: it did not take the clock-set datagram"), std::string::npos)
      << run.err;
}

// The word is named wherever it stands among the program's options: an
// address option takes one value, never the command after it.
TEST(CliOutput, UnknownCommandIsNamed) {
  // No simulator is started for these addresses, as the word has to be refused before any
  // connection. The fourth row puts a real command after the wrong one, and the first word is
  // still the one named. The last uses the --address= form.
  const std::vector<std::vector<std::string>> commandLines = {
      {"bogus"},
      {"-a", "127.0.13.24", "bogus"},
      {"-a", "127.0.13.24:9998", "-a", "127.0.13.25", "bogus"},
      {"--json", "-a", "127.0.13.24", "bogus", "show"},
      {"--address=127.0.13.24", "-q", "bogus"}};
  for (const std::vector<std::string>& args : commandLines) {
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.status, 2) << args.back();
    // The whole text is compared, so a second message, such as a connection error, would fail too.
    EXPECT_EQ(run.err, "vantrel-cli: unknown command 'bogus' (see vantrel-cli --help)\n")
        << args.size();
  }
}

TEST(CliOutput, EveryCommandsHelpNamesTheUnits) {
  const std::vector<std::vector<std::string>> commands = {
      {"show"},         {"export"},        {"import"},        {"set"},
      {"clock"},        {"clock", "show"}, {"clock", "sync"}, {"log"},
      {"log", "count"}, {"log", "fetch"},  {"log", "delete"}, {"buzzer"}};
  // Taken by value because --help is appended to it; the table itself stays const.
  for (std::vector<std::string> args : commands) {
    args.push_back("--help");
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.status, 0) << args.front();
    EXPECT_NE(run.out.find("The units: -a ADDRESS (repeatable) or --hosts FILE"), std::string::npos)
        << args.front() << "\n"
        << run.out;
  }
}

// Each command's help lists the statuses that command can give, and no other.
TEST(CliOutput, EachCommandsHelpListsItsExitStatuses) {
  // Both lists are needed: the first catches a status missing from the help, the second one that
  // the command cannot give.
  struct HelpCase {
    std::vector<std::string> command;
    std::vector<int> listed;
    std::vector<int> notListed;
  };
  // In each row the two lists together cover the same fifteen statuses, 0 to 7 and 11 to 17. A new
  // status therefore has to be added to one list of every row, or it goes unchecked there.
  const HelpCase cases[] = {
      {{"show"}, {0, 1, 2, 5, 11, 12, 13, 14, 15, 17}, {3, 4, 6, 7, 16}},
      {{"export"}, {0, 1, 2, 5, 11, 12, 13, 14, 15, 17}, {3, 4, 6, 7, 16}},
      {{"import"}, {0, 1, 2, 3, 4, 5, 7, 11, 12, 13, 14, 15, 17}, {6, 16}},
      {{"set"}, {0, 1, 2, 3, 4, 5, 7, 11, 12, 13, 14, 15, 17}, {6, 16}},
      {{"clock", "show"}, {0, 1, 2, 5, 11, 12, 13, 14, 15, 16, 17}, {3, 4, 6, 7}},
      {{"clock", "sync"}, {0, 1, 2, 4, 5, 11, 12, 13, 14, 15, 16, 17}, {3, 6, 7}},
      {{"log", "count"}, {0, 1, 2, 3, 5, 11, 12, 13, 14, 15, 17}, {4, 6, 7, 16}},
      {{"log", "fetch"}, {0, 1, 2, 3, 5, 6, 11, 12, 13, 14, 15, 17}, {4, 7, 16}},
      {{"log", "delete"}, {0, 1, 2, 3, 5, 11, 12, 13, 14, 15, 17}, {4, 6, 7, 16}},
      {{"buzzer"}, {0, 1, 2, 5, 11, 12, 13, 14, 15, 17}, {3, 4, 6, 7, 16}},
  };
  for (const HelpCase& c : cases) {
    std::vector<std::string> args = c.command;
    args.push_back("--help");
    const CliRun run = RunCli(args);
    ASSERT_EQ(run.status, 0) << c.command.back();
    const std::size_t list = run.out.find("\nExit status:\n");
    ASSERT_NE(list, std::string::npos) << c.command.back() << "\n" << run.out;
    // The cut keeps the newline before the heading and drops the text above it, so a number in the
    // options' descriptions cannot match.
    const std::string statuses = run.out.substr(list);
    // Builds the start of a help line: newline, two spaces, the number padded to four columns.
    // Status 6 gives "6" and three spaces, 13 gives "13" and two. The newline and the padding keep
    // 1 from matching inside 11 or 13.
    const auto entry = [](int status) {
      std::string number = std::to_string(status);
      return "\n  " + number + std::string(4 - number.size(), ' ');
    };
    for (const int status : c.listed) {
      EXPECT_NE(statuses.find(entry(status)), std::string::npos)
          << c.command.back() << ": " << status << "\n"
          << statuses;
    }
    for (const int status : c.notListed) {
      EXPECT_EQ(statuses.find(entry(status)), std::string::npos)
          << c.command.back() << ": " << status << "\n"
          << statuses;
    }
  }
  // The status of a log that is not the one asked for, in the words of both.
  const CliRun fetch = RunCli({"log", "fetch", "--help"});
  EXPECT_NE(fetch.out.find("\n  6   log fetch: the reply is not the log asked for: cut short (no "
                           "END\n      line, fewer records than asked, or none) or longer"),
            std::string::npos)
      << fetch.out;
}

TEST(CliHosts, FolderIsRefusedByName) {
  const std::string folder = MakeTempFolder("hosts-folder");
  // Opening a folder can succeed on some systems and fail later at the first read, so the message
  // has to name the cause. Status 5 is the one for local files.
  const CliRun run = RunCli({"--hosts", folder, "show"});
  EXPECT_EQ(run.status, 5);
  EXPECT_EQ(run.err, "vantrel-cli: the hosts file " + folder + " is a folder\n");
}

TEST(CliHosts, ByteOrderMarkDuplicatesAndOrder) {
  const std::string live = "127.0.13.204";
  const std::string dead = "127.0.13.205";  // nothing listens: refused at once
  DevsimRunner device;
  // The live unit answers slowly, so the dead one ends first.
  ASSERT_TRUE(device.StartRecorded(live, {"--log-records", "3", "--chunk", "8", "--chunk-delay",
                                          "20", "--fault-on", "GETPARAM"}))
      << device.failure();
  const std::string hosts = MakeTempFolder("hosts-bom") + "/hosts.txt";
  // The mark stands directly before the first address and would become part of it if it were not
  // skipped. The lines also mix CRLF with LF, and the repeated address carries a comment, so it
  // matches the first one only after trimming.
  WriteFileBytes(hosts, "\xEF\xBB\xBF" + live + "\r\n" + dead + "\n" + live + "  # again\n");
  // Two workers let the dead unit finish while the live one is still sending. With one worker the
  // order of the output would prove nothing.
  const CliRun run = RunCli({"--hosts", hosts, "-j", "2", "--json", "log", "count"});
  EXPECT_EQ(run.status, 1) << run.err;
  // One line per unit, in the file's order; the second live line merged.
  const std::size_t firstEnd = run.out.find('\n');
  ASSERT_NE(firstEnd, std::string::npos) << run.out;
  const Json first = Json::parse(run.out.substr(0, firstEnd));
  // Parsing everything after the first line also checks the number of lines: a third result would
  // be trailing content, which the parser rejects.
  const Json second = Json::parse(run.out.substr(firstEnd + 1));
  EXPECT_EQ(first["address"], live);
  EXPECT_EQ(first["logCount"], 3);
  EXPECT_EQ(second["address"], dead);
  EXPECT_EQ(second["status"], 13);
  // One read for two lines with the same address: the duplicate is dropped before the work starts,
  // not just hidden in the output.
  EXPECT_EQ(device.ReceivedTcp(), std::vector<std::string>{"GETPARAM\r\n"});
  EXPECT_NE(run.err.find("vantrel-cli: 1 ok, 1 failed\n"), std::string::npos) << run.err;
}

TEST(CliHosts, OutputFolderIsCheckedBeforeAnyUnit) {
  const std::string address = "127.0.13.206";
  DevsimRunner device;
  ASSERT_TRUE(device.StartRecorded(address)) << device.failure();
  const std::string missing = MakeTempFolder("no-folder") + "/missing";
  for (const char* command : {"export", "log"}) {
    // Two addresses are given because -o names a folder only with several units; with one it would
    // name a file. The second address has no simulator.
    std::vector<std::string> args = {"-a", address, "-a", "127.0.13.207", command};
    if (std::string(command) == "log") {
      args.push_back("fetch");
    }
    args.insert(args.end(), {"-o", missing});
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.status, 5) << command;
    EXPECT_EQ(run.err,
              "vantrel-cli: " + missing + " is not a folder (with several units, -o names one)\n");
  }
  // The check has to come before any unit is contacted. Otherwise a fetch could run to its end
  // with nowhere to save the result.
  EXPECT_TRUE(device.Received().empty());
}

#ifdef _WIN32

// Keeps the tests of the other branch visible as skipped on Windows, where they are not compiled.
TEST(CliOutput, PosixTargets) {
  GTEST_SKIP() << "symbolic links, FIFOs and /dev/full are POSIX targets";
}

#else

constexpr const char* kLogDelete = "LOGDEL\r\nEND\r\n";

// Compares whole requests, so the text has to match from the first byte to the last END line.
bool Contains(const std::vector<std::string>& requests, const std::string& request) {
  return std::find(requests.begin(), requests.end(), request) != requests.end();
}

// vantrel-cli with its standard output on /dev/full.
CliRun RunCliToFullDevice(const std::vector<std::string>& args) {
  DevsimRunner shell("/bin/sh");
  // With sh -c, the first argument after the script becomes $0 and the rest $@, so the program's
  // path and its arguments pass through unsplit. The exec replaces the shell, and the exit status
  // read below is the program's own.
  std::vector<std::string> shellArgs = {"-c", "exec \"$0\" \"$@\" > /dev/full", VANTREL_CLI_PATH};
  shellArgs.insert(shellArgs.end(), args.begin(), args.end());
  CliRun run;
  run.status = shell.RunToExit(shellArgs, std::chrono::seconds(60));
  run.out = shell.Stdout();
  run.err = shell.Stderr();
  return run;
}

TEST(CliOutput, FullStandardOutputFailsWithTheLocalFileStatus) {
  const std::string address = "127.0.13.208";
  DevsimRunner device;
  ASSERT_TRUE(device.Start(address, {"--log-records", "3"})) << device.failure();
  // The commands cover log text, JSON lines, the export, the settings and a --json result. Opening
  // /dev/full succeeds and writing fails, so a program that ignored its write errors would exit
  // with 0 here.
  const std::vector<std::vector<std::string>> commands = {{"log", "fetch"},
                                                          {"log", "fetch", "--format", "jsonl"},
                                                          {"export"},
                                                          {"show"},
                                                          {"--json", "log", "count"}};
  for (const std::vector<std::string>& command : commands) {
    std::vector<std::string> args = {"-a", address};
    args.insert(args.end(), command.begin(), command.end());
    const CliRun run = RunCliToFullDevice(args);
    EXPECT_EQ(run.status, 5) << command.back() << ": " << run.err;
    EXPECT_NE(
        run.err.find("vantrel-cli: cannot write to standard output: No space left on device\n"),
        std::string::npos)
        << run.err;
  }
}

TEST(CliOutput, SymbolicLinkIsFollowedAndStays) {
  const std::string address = "127.0.13.209";
  DevsimRunner device;
  ASSERT_TRUE(device.Start(address, {"--log-records", "3"})) << device.failure();
  const std::string folder = MakeTempFolder("cli-link");
  WriteFileBytes(folder + "/real.txt", "old\r\n");
  // The target is relative and resolves against the link's own folder, not the working directory.
  std::filesystem::create_symlink("real.txt", folder + "/link.txt");
  const CliRun run =
      RunCli({"-a", address, "log", "fetch", "--offset", "0", "-o", folder + "/link.txt"});
  EXPECT_EQ(run.status, 0) << run.err;
  // Writing a temporary file and renaming it over the given path would replace the link with a
  // plain file and leave "old" in real.txt. The path has to be resolved first.
  EXPECT_TRUE(std::filesystem::is_symlink(folder + "/link.txt"));
  EXPECT_EQ(ReadFileBytes(folder + "/real.txt"), kThreeRecords);
}

TEST(CliOutput, FifoIsWrittenInPlaceAndThenDeleted) {
  const std::string address = "127.0.13.210";
  DevsimRunner device;
  ASSERT_TRUE(device.StartRecorded(address, {"--log-records", "3"})) << device.failure();
  const std::string fifo = MakeTempFolder("cli-fifo") + "/pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  // Opening a FIFO blocks until its other end is open, so the reader has to run in a thread
  // started before the program.
  std::thread reader([&] { received = ReadFileBytes(fifo); });
  const CliRun run =
      RunCli({"-a", address, "log", "fetch", "--delete-after", "--offset", "0", "-o", fifo});
  // The reader ends when the program closes the FIFO. The join must come before the comparison
  // below, as the thread writes to received.
  reader.join();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(received, kThreeRecords);
  struct stat st {};
  // Here too a rename over the path would leave a regular file, and lstat looks at the path
  // itself.
  ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  // Every byte was taken: the delete follows.
  EXPECT_EQ(device.ReceivedTcp().back(), kLogDelete);
}

TEST(CliOutput, FullDeviceFailsStaysADeviceAndNothingIsDeleted) {
  const std::string address = "127.0.13.211";
  DevsimRunner device;
  ASSERT_TRUE(device.StartRecorded(address, {"--log-records", "3"})) << device.failure();
  // No offset is given, since no record reaches a file that could be compared.
  const CliRun run = RunCli({"-a", address, "log", "fetch", "--delete-after", "-o", "/dev/full"});
  EXPECT_EQ(run.status, 5) << run.err;
  EXPECT_NE(run.err.find("cannot write /dev/full: No space left on device; the unit's log was "
                         "not deleted"),
            std::string::npos)
      << run.err;
  struct stat st {};
  // Checks that the device was written in place and not replaced by a regular file, which a rename
  // could do when run with enough rights.
  ASSERT_EQ(stat("/dev/full", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  // A failed save must keep the delete from being sent, because the unit then holds the one
  // remaining copy of the log.
  EXPECT_FALSE(Contains(device.ReceivedTcp(), kLogDelete));
}

TEST(CliOutput, ProgressLineOnATerminalOnly) {
  if (!std::filesystem::exists("/usr/bin/script")) {
    GTEST_SKIP() << "no /usr/bin/script to give the program a terminal";
  }
  const std::string address = "127.0.13.212";
  DevsimRunner device;
  // 3000 records in pieces of 64 bytes, 5 ms apart: a fetch of some seconds.
  ASSERT_TRUE(device.Start(address, {"--log-records", "3000", "--chunk", "64", "--chunk-delay", "5",
                                     "--fault-on", "LOGGET"}))
      << device.failure();
  const std::string folder = MakeTempFolder("progress");
  // One string, because script hands its -c argument to a shell.
  const std::string fetch =
      std::string(VANTREL_CLI_PATH) + " -a " + address + " log fetch -o " + folder + "/log.txt";
  // On a terminal: the line, redrawn in place, then taken away.
  DevsimRunner terminal("/usr/bin/script");
  // The option -e makes script return the command's own exit status, without which the 0 would say
  // nothing about the fetch; -q drops script's own messages. The typescript goes to /dev/null.
  ASSERT_EQ(terminal.RunToExit({"-qec", fetch, "/dev/null"}, std::chrono::seconds(60)), 0)
      << terminal.Stdout();
  const std::string shown = terminal.Stdout();
  // ESC [K erases to the end of the line and the carriage return goes back to its start, so a
  // shorter text leaves no rest of a longer one.
  EXPECT_NE(shown.find(" / 3000 records\x1b[K\r"), std::string::npos) << shown;
  EXPECT_NE(shown.find("\rlog fetch: "), std::string::npos) << shown;
  // Taken away before the final line, and never drawn after it.
  const std::size_t last = shown.find(address + ": saved the log (3000 records)");
  ASSERT_NE(last, std::string::npos) << shown;
  // The four characters before the final line are the carriage return, ESC, [ and K: the progress
  // line is cleared and the message starts in the first column.
  EXPECT_EQ(shown.substr(last - 4, 4), "\r\x1b[K") << shown;
  EXPECT_EQ(shown.find("log fetch: ", last), std::string::npos) << shown;
  // On a pipe, or with --quiet on a terminal: none.
  const CliRun piped = RunCli({"-a", address, "log", "fetch", "-o", folder + "/log.txt"});
  EXPECT_EQ(piped.status, 0) << piped.err;
  // An exact comparison, so a progress text or an escape sequence on the pipe would fail it.
  EXPECT_EQ(piped.err, address + ": saved the log (3000 records) to " + folder + "/log.txt\n");
  DevsimRunner quiet("/usr/bin/script");
  ASSERT_EQ(quiet.RunToExit({"-qec", fetch + " --quiet", "/dev/null"}, std::chrono::seconds(60)),
            0);
  // The word "records" stands in both the progress line and the final message, so its absence
  // shows that --quiet drops both.
  EXPECT_EQ(quiet.Stdout().find("records"), std::string::npos) << quiet.Stdout();
}

#endif

}  // namespace
}  // namespace vantrel::testing
