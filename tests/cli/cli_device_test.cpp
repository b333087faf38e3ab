// vantrel-cli clock, log and buzzer against simulated units, and how the
// units' failures map to exit statuses.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string>
#include <vector>

#include "cli_process.h"
#include "devsim_runner.h"

namespace vantrel::testing {
namespace {

using Json = nlohmann::ordered_json;
using Kind = ReceivedRequest::Kind;

// The window's saved file for the simulated log of seven records, offset +9.
constexpr const char* kSevenRecordsPlusNine =
    "2024/04/01 09:00:00 DI1 ON\r\n"
    "2024/04/01 09:01:00 DO2 OFF\r\n"
    "2024/04/01 09:02:00 PING1 NG\r\n"
    "2024/04/01 09:03:00 \xe9\x9b\xbb\xe6\xba\x90ON\r\n"
    "2024/04/01 09:04:00 alarm, DO2\r\n"
    "2024/04/01 09:05:00 DI1 ON\r\n"
    "2024/04/01 09:06:00 DO2 OFF\r\n";

TEST(CliClock, SyncThenShowAgreeWithinASecond) {
  const std::string address = "127.0.13.10";
  DevsimRunner device;
  // The unit's clock starts at 2000/01/01.
  ASSERT_TRUE(device.StartRecorded(address, {"--clock", "0"})) << device.failure();
  const CliRun before = RunCli({"-a", address, "--json", "clock", "show", "--offset", "0"});
  ASSERT_EQ(before.status, 0) << before.err;
  // The difference is the unit's time minus this PC's, so a unit that is behind gives a negative
  // number. The bound is a little over three years, far beyond any ordinary drift.
  EXPECT_LT(Json::parse(before.out)["differenceSeconds"].get<long long>(), -100000000);

  const CliRun sync = RunCli({"-a", address, "clock", "sync", "--offset", "0"});
  ASSERT_EQ(sync.status, 0) << sync.err;
  EXPECT_NE(sync.out.find("remaining difference: "), std::string::npos) << sync.out;
  // Each command makes the window's connect checks first.
  const std::vector<ReceivedRequest> received = device.Received();
  // Two requests come from the show and three from the sync, which reads the clock again after
  // setting it. The assertion also guards the indexing below.
  ASSERT_EQ(received.size(), 5u);
  EXPECT_EQ(received[0], (ReceivedRequest{Kind::kTcp, "GETPARAM\r\n"}));
  EXPECT_EQ(received[1], (ReceivedRequest{Kind::kTcp, "TIME\r\nEND\r\n\r\n"}));
  EXPECT_EQ(received[2], (ReceivedRequest{Kind::kTcp, "GETPARAM\r\n"}));
  EXPECT_EQ(received[3].kind, Kind::kUdp);
  EXPECT_EQ(received[3].bytes.size(), 18u);
  // rfind with position 0 matches only at the start, so this is a prefix check; the 12 bytes after
  // the prefix are not compared.
  EXPECT_EQ(received[3].bytes.rfind("KVTM20", 0), 0u) << received[3].bytes;
  EXPECT_EQ(received[4], (ReceivedRequest{Kind::kTcp, "TIME\r\nEND\r\n\r\n"}));

  const CliRun after = RunCli({"-a", address, "--json", "clock", "show", "--offset", "0"});
  ASSERT_EQ(after.status, 0) << after.err;
  // The unit may be ahead or behind by a second, since both clocks are read in whole seconds and
  // time passes between the readings.
  EXPECT_LE(std::llabs(Json::parse(after.out)["differenceSeconds"].get<long long>()), 1)
      << after.out;
}

TEST(CliLog, FetchTextIsTheWindowsFileByteForByte) {
  const std::string address = "127.0.13.11";
  DevsimRunner device;
  ASSERT_TRUE(device.StartRecorded(address, {"--log-records", "7"})) << device.failure();
  const std::string folder = MakeTempFolder("log-text");
  // Offset 9 moves the record times on by nine hours: the record at 00:00:00 is saved as 09:00:00.
  const CliRun run =
      RunCli({"-a", address, "log", "fetch", "--offset", "9", "-o", folder + "/log.txt"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFileBytes(folder + "/log.txt"), kSevenRecordsPlusNine);
  // Compared before the runs below add requests of their own. The 7 in LOGGET matches the number
  // of records the simulator was started with.
  EXPECT_EQ(device.ReceivedTcp(),
            (std::vector<std::string>{"GETPARAM\r\n", "LOGGET\r\n0,7\r\nEND\r\n\r\n"}));

  const CliRun toStdout = RunCli({"-a", address, "log", "fetch", "--offset", "9"});
  EXPECT_EQ(toStdout.out, kSevenRecordsPlusNine);
  const CliRun csv = RunCli({"-a", address, "log", "fetch", "--offset", "0", "--format", "csv"});
  // 39 characters are the header line (11) and the first record (28), line ends included.
  EXPECT_EQ(csv.out.substr(0, 39), "time,text\r\n2024/04/01 00:00:00,DI1 ON\r\n");
  // The comma inside this record's text makes the field quoted; otherwise a reader would see three
  // columns.
  EXPECT_NE(csv.out.find("2024/04/01 00:04:00,\"alarm, DO2\"\r\n"), std::string::npos) << csv.out;
  const CliRun jsonl =
      RunCli({"-a", address, "log", "fetch", "--offset", "0", "--format", "jsonl"});
  EXPECT_EQ(jsonl.out.substr(0, jsonl.out.find('\n')),
            R"({"time":"2024/04/01 00:00:00","text":"DI1 ON"})");
}

TEST(CliLog, DeleteAfterDeletesOnlyOnceTheFileIsComplete) {
  const std::string address = "127.0.13.12";
  DevsimRunner device;
  ASSERT_TRUE(device.StartRecorded(address, {"--log-records", "7"})) << device.failure();

  // An output that cannot be written: nothing deleted.
  const CliRun failed = RunCli({"-a", address, "log", "fetch", "--delete-after", "--offset", "9",
                                "-o", "/nonexistent-folder/log.txt"});
  EXPECT_EQ(failed.status, 5) << failed.err;
  EXPECT_NE(failed.err.find("the unit's log was not deleted"), std::string::npos) << failed.err;
  // Counting the records on the unit itself shows that the log survived; the loop below shows that
  // no delete was even tried.
  EXPECT_EQ(RunCli({"-a", address, "log", "count"}).out, "7\n");
  for (const std::string& request : device.ReceivedTcp()) {
    EXPECT_NE(request, "LOGDEL\r\nEND\r\n");
  }

  const std::string folder = MakeTempFolder("delete-after");
  const CliRun saved = RunCli({"-a", address, "log", "fetch", "--delete-after", "--offset", "9",
                               "-o", folder + "/log.txt"});
  EXPECT_EQ(saved.status, 0) << saved.err;
  EXPECT_EQ(ReadFileBytes(folder + "/log.txt"), kSevenRecordsPlusNine);
  // Taken before the count at the end, which sends a request too and would no longer leave LOGDEL
  // as the last one.
  const std::vector<std::string> received = device.ReceivedTcp();
  ASSERT_GE(received.size(), 2u);
  // The fetch comes directly before the delete, so the records saved are the ones the unit then
  // drops.
  EXPECT_EQ(received[received.size() - 2], "LOGGET\r\n0,7\r\nEND\r\n\r\n");
  EXPECT_EQ(received.back(), "LOGDEL\r\nEND\r\n");
  EXPECT_EQ(RunCli({"-a", address, "log", "count"}).out, "0\n");
}

TEST(CliLog, DeleteAsksUnlessYes) {
  const std::string address = "127.0.13.13";
  DevsimRunner device;
  ASSERT_TRUE(device.StartRecorded(address)) << device.failure();
  // The second argument of RunCli is the answer to the question.
  const CliRun declined = RunCli({"-a", address, "log", "delete"}, "n\n");
  EXPECT_EQ(declined.status, 3);
  EXPECT_NE(declined.err.find("全てのログを削除しますか？"), std::string::npos) << declined.err;
  // The question comes before the connect check, so a refusal leaves even GETPARAM unsent.
  EXPECT_TRUE(device.ReceivedTcp().empty());
  EXPECT_EQ(RunCli({"-a", address, "log", "delete"}, "y\n").status, 0);
  EXPECT_EQ(RunCli({"-a", address, "log", "delete", "--yes"}).status, 0);
  // Two pairs, one for the run answered with y and one for --yes; the declined run adds none.
  EXPECT_EQ(device.ReceivedTcp(), (std::vector<std::string>{"GETPARAM\r\n", "LOGDEL\r\nEND\r\n",
                                                            "GETPARAM\r\n", "LOGDEL\r\nEND\r\n"}));
}

TEST(CliBuzzer, SendsTheOneSecondTest) {
  const std::string address = "127.0.13.14";
  DevsimRunner device;
  ASSERT_TRUE(device.StartRecorded(address)) << device.failure();
  const CliRun run = RunCli({"-a", address, "buzzer"});
  EXPECT_EQ(run.status, 0) << run.err;
  // GETPARAM goes first here as well, although the buzzer command shows nothing from its reply.
  EXPECT_EQ(device.ReceivedTcp(),
            (std::vector<std::string>{"GETPARAM\r\n", "BZTEST\r\n1000\r\nEND\r\n"}));
}

// One row of the failure table. The text in says need only occur somewhere in the standard error,
// so a row may stop in the middle of a message, as "接続エラー : 4: 1 (" does.
struct FaultCase {
  const char* name;
  std::vector<std::string> devsimArgs;  // empty: no unit at the address
  std::vector<std::string> command;
  int status;
  const char* says;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FaultCase. Failures then show the row's name instead of its raw bytes.
void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.name;
}

// The int is the row's index, which gives each case an address of its own.
class CliFaultTest : public ::testing::TestWithParam<std::tuple<FaultCase, int>> {};

TEST_P(CliFaultTest, MapsToTheDocumentedStatusWithTheWindowsText) {
  const FaultCase& c = std::get<0>(GetParam());
  const std::string address = "127.0.13." + std::to_string(60 + std::get<1>(GetParam()));
  DevsimRunner device;
  if (!c.devsimArgs.empty()) {
    ASSERT_TRUE(device.Start(address, c.devsimArgs)) << device.failure();
  }
  // The row is chosen by its name, so renaming "Unresolvable" would send it to the numeric address
  // instead. The top-level domain .invalid is reserved and does not resolve.
  std::vector<std::string> args = {
      "-a", std::string(c.name) == "Unresolvable" ? "unit.invalid" : address};
  args.insert(args.end(), c.command.begin(), c.command.end());
  const CliRun run = RunCli(args);
  EXPECT_EQ(run.status, c.status) << run.err;
  EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
}

// For the connect errors the exit status is 10 plus the first number in the window's text: error 3
// gives 13 and error 5 gives 15. A failed exchange after the connect shares 14 with error 4, and
// BASIC mode has 17.
const FaultCase kFaults[] = {
    {"NothingListens",
     {},
     {"show"},
     13,
     "接続エラー : 3: 10061 (cannot connect: the connection was refused"},
    {"Unresolvable", {}, {"show"}, 12, "接続エラー : 2: -1 (the address does not resolve)"},
    {"ClosesWithoutReply", {"--fault", "close-empty"}, {"show"}, 14, "接続エラー : 4: 1 ("},
    {"UnknownModel", {"--model", "48"}, {"show"}, 15, "接続エラー : 5: 0 ("},
    {"BasicMode", {"--newold", "0"}, {"export"}, 17, "BASICモードでは使用できません。"},
    // The buzzer test wants no reply but waits for its first piece: 5 s.
    {"BuzzerUnanswered",
     {"--fault", "silent", "--fault-on", "BZTEST"},
     {"buzzer"},
     14,
     "通信エラー : 10060 (the exchange with the unit failed: no answer in time)"},
    {"ClockUnreachable", {}, {"clock", "show"}, 13, "接続エラー : 3: 10061"},
};

// Numbers the rows by position, so inserting one shifts the addresses of those after it.
std::vector<std::tuple<FaultCase, int>> IndexedFaults() {
  std::vector<std::tuple<FaultCase, int>> cases;
  int i = 0;
  for (const FaultCase& c : kFaults) {
    cases.emplace_back(c, i++);
  }
  return cases;
}

// The row's name becomes the last part of the test's name; GoogleTest wants it unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cli, CliFaultTest, ::testing::ValuesIn(IndexedFaults()),
                         [](const auto& testInfo) { return std::get<0>(testInfo.param).name; });

TEST(CliProcess, HelpVersionAndUsage) {
  const CliRun help = RunCli({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Exit status:"), std::string::npos) << help.out;
  const CliRun subHelp = RunCli({"log", "fetch", "--help"});
  EXPECT_EQ(subHelp.status, 0);
  EXPECT_NE(subHelp.out.find("--delete-after"), std::string::npos) << subHelp.out;
  const CliRun version = RunCli({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out,
            "vantrel-cli 1.0.0.0\n"
            "Licensed under the Apache License, Version 2.0.\n");
  // Three usage errors: no address, an unknown command, and --delete-after without an output file.
  // Status 2 rather than 13 for the last two shows that the arguments are checked before any
  // connect, as this test starts no unit.
  EXPECT_EQ(RunCli({"show"}).status, 2);
  EXPECT_EQ(RunCli({"-a", "127.0.13.99", "frobnicate"}).status, 2);
  EXPECT_EQ(RunCli({"-a", "127.0.13.99", "log", "fetch", "--delete-after"}).status, 2);
}

}  // namespace
}  // namespace vantrel::testing
