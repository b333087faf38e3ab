// vantrel-cli's log collections: a folder keeps every collection under a
// name of its own (never replacing an earlier one), a file that may hold an
// earlier collection is not replaced by one that deletes the unit's log, a
// reply cut short never takes an earlier file's place, -o means a folder
// whatever the number of units, and a reply that is not the log asked for
// (no records, more records, bytes after END) says so with status 6.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "cli_process.h"
#include "devsim_runner.h"
#include "folder_names.h"
#include "scripted_peer.h"

namespace vantrel::testing {
namespace {

namespace fs = std::filesystem;

// The simulated log's first records as the window's file, offset 0.
constexpr const char* kThreeRecords =
    "2024/04/01 00:00:00 DI1 ON\r\n"
    "2024/04/01 00:01:00 DO2 OFF\r\n"
    "2024/04/01 00:02:00 PING1 NG\r\n";
constexpr const char* kTwoRecords =
    "2024/04/01 00:00:00 DI1 ON\r\n"
    "2024/04/01 00:01:00 DO2 OFF\r\n";
constexpr const char* kLogDelete = "LOGDEL\r\nEND\r\n";

// A simulator's arguments with a clock-set port of its own (the commands
// here send no datagram).
std::vector<std::string> WithOwnClockPort(std::vector<std::string> args) {
  const std::vector<std::string> port = OwnClockSetPort();
  args.insert(args.end(), port.begin(), port.end());
  return args;
}

bool Contains(const std::vector<std::string>& requests, const std::string& request) {
  return std::find(requests.begin(), requests.end(), request) != requests.end();
}

// YYYY-MM-DD_hhmmss, a -N for a name taken in the same second, the
// extension given.
bool IsCollectionName(const std::string& name, const std::string& extension) {
  return std::regex_match(name, std::regex(R"(\d{4}-\d\d-\d\d_\d{6}(-[0-9]+)?\.)" + extension));
}

TEST(CliCollection, WeeklyCollectionIntoAFolderKeepsEveryWeek) {
  const std::string address = "127.0.47.1";
  const std::string folder = MakeTempFolder("weekly");
  const std::vector<std::string> fetch = {"-a", address, "log",  "fetch",         "--offset",
                                          "0",  "-o",    folder, "--delete-after"};
  {
    DevsimRunner week1;
    ASSERT_TRUE(week1.StartRecorded(address, WithOwnClockPort({"--log-records", "3"})))
        << week1.failure();
    const CliRun run = RunCli(fetch);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(week1.ReceivedTcp().back(), kLogDelete);
  }
  {
    DevsimRunner week2;
    ASSERT_TRUE(week2.Start(address, WithOwnClockPort({"--log-records", "2"}))) << week2.failure();
    const CliRun run = RunCli(fetch);
    ASSERT_EQ(run.status, 0) << run.err;
  }
  // One folder for the unit, one file per collection.
  ASSERT_EQ(vantrel::testing::FolderNames(folder), std::vector<std::string>{address});
  const std::vector<std::string> files = vantrel::testing::FolderNames(folder + "/" + address);
  ASSERT_EQ(files.size(), 2u);
  std::vector<std::string> contents;
  for (const std::string& name : files) {
    EXPECT_TRUE(IsCollectionName(name, "txt")) << name;
    contents.push_back(ReadFileBytes(folder + "/" + address + "/" + name));
  }
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{kTwoRecords, kThreeRecords}));
}

TEST(CliCollection, TwoRunsAtOnceGetTwoFilesNamedByTheirFormat) {
  const std::string address = "127.0.47.2";
  DevsimRunner device;
  ASSERT_TRUE(device.Start(address, WithOwnClockPort({"--log-records", "3"}))) << device.failure();
  const std::string folder = MakeTempFolder("same-second");
  // Two runs started together: most often in the same second.
  CliRun first;
  CliRun second;
  std::thread other([&] {
    first = RunCli(
        {"-a", address, "log", "fetch", "--offset", "0", "--format", "csv", "-o", folder + "/"});
  });
  second = RunCli(
      {"-a", address, "log", "fetch", "--offset", "0", "--format", "csv", "-o", folder + "/"});
  other.join();
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_EQ(second.status, 0) << second.err;
  const std::vector<std::string> files = vantrel::testing::FolderNames(folder + "/" + address);
  ASSERT_EQ(files.size(), 2u);
  for (const std::string& name : files) {
    EXPECT_TRUE(IsCollectionName(name, "csv")) << name;
    EXPECT_EQ(ReadFileBytes(folder + "/" + address + "/" + name).substr(0, 11), "time,text\r\n");
  }
  // Each run names its own file.
  EXPECT_NE(first.err, second.err);
}

TEST(CliCollection, SingleUnitFromAHostsFileIntoAFolder) {
  const std::string address = "127.0.47.3";
  DevsimRunner device;
  ASSERT_TRUE(device.StartRecorded(address, WithOwnClockPort({"--log-records", "3"})))
      << device.failure();
  const std::string folder = MakeTempFolder("single-unit-folder");
  const std::string hosts = folder + "/hosts.txt";
  WriteFileBytes(hosts, address + "\n");
  const std::string logs = folder + "/logs";
  fs::create_directories(logs);
  const CliRun run = RunCli({"--hosts", hosts, "log", "fetch", "--offset", "0", "-o", logs});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> files = vantrel::testing::FolderNames(logs + "/" + address);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(ReadFileBytes(logs + "/" + address + "/" + files[0]), kThreeRecords);
  EXPECT_EQ(run.err, address + ": saved the log (3 records) to " + logs + "/" + address + "/" +
                         files[0] + "\n");

  // export too: the folder gets ADDRESS.json.
  const CliRun exported = RunCli({"-a", address, "export", "-o", logs});
  ASSERT_EQ(exported.status, 0) << exported.err;
  EXPECT_NE(ReadFileBytes(logs + "/" + address + ".json").find("\"format\": \"vantrel-settings\""),
            std::string::npos);

  // A name ending with a slash is a folder, which must exist: nothing sent.
  const std::size_t before = device.ReceivedTcp().size();
  const CliRun missing =
      RunCli({"-a", address, "log", "fetch", "-o", folder + "/not-made/", "--delete-after"});
  EXPECT_EQ(missing.status, 5);
  EXPECT_EQ(missing.err, "vantrel-cli: " + folder + "/not-made/ is not a folder\n");
  EXPECT_FALSE(fs::exists(folder + "/not-made"));
  EXPECT_EQ(device.ReceivedTcp().size(), before);
}

TEST(CliCollection, DeleteAfterRefusesAnExistingFileUnlessOverwrite) {
  const std::string address = "127.0.47.4";
  DevsimRunner device;
  ASSERT_TRUE(device.StartRecorded(address, WithOwnClockPort({"--log-records", "3"})))
      << device.failure();
  const std::string file = MakeTempFolder("refuse-existing") + "/log.txt";
  WriteFileBytes(file, "last week\r\n");

  const CliRun refused =
      RunCli({"-a", address, "log", "fetch", "--offset", "0", "-o", file, "--delete-after"});
  EXPECT_EQ(refused.status, 3);
  EXPECT_EQ(refused.err, "vantrel-cli: refused, nothing sent: " + file +
                             " exists and may hold an earlier collection; with --delete-after "
                             "give a new file, a folder (which keeps every collection), or "
                             "--overwrite\n");
  EXPECT_EQ(ReadFileBytes(file), "last week\r\n");
  EXPECT_TRUE(device.Received().empty());

  // Without --delete-after the file is replaced as it always was.
  const CliRun replaced = RunCli({"-a", address, "log", "fetch", "--offset", "0", "-o", file});
  EXPECT_EQ(replaced.status, 0) << replaced.err;
  EXPECT_EQ(ReadFileBytes(file), kThreeRecords);

  WriteFileBytes(file, "last week\r\n");
  const CliRun overwritten = RunCli({"-a", address, "log", "fetch", "--offset", "0", "-o", file,
                                     "--delete-after", "--overwrite"});
  EXPECT_EQ(overwritten.status, 0) << overwritten.err;
  EXPECT_EQ(ReadFileBytes(file), kThreeRecords);
  EXPECT_EQ(device.ReceivedTcp().back(), kLogDelete);
}

TEST(CliCollection, CutReplyNeverTakesAnEarlierFilesPlace) {
  const std::string address = "127.0.47.5";
  DevsimRunner device;
  // The log reply without its END line, then the unit closes.
  ASSERT_TRUE(device.StartRecorded(
      address,
      WithOwnClockPort({"--log-records", "3", "--fault", "close-early", "--fault-on", "LOGGET"})))
      << device.failure();
  const std::string folder = MakeTempFolder("cut-keeps-earlier");
  const std::string file = folder + "/log.txt";
  WriteFileBytes(file, "complete earlier log\r\n");

  for (const std::vector<std::string>& extra :
       {std::vector<std::string>{}, std::vector<std::string>{"--delete-after", "--overwrite"}}) {
    std::vector<std::string> args = {"-a", address, "log", "fetch", "--offset", "0", "-o", file};
    args.insert(args.end(), extra.begin(), extra.end());
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.status, 6) << run.err;
    EXPECT_EQ(ReadFileBytes(file), "complete earlier log\r\n");
  }
  // What arrived is beside it, each run in a file of its own.
  EXPECT_EQ(vantrel::testing::FolderNames(folder),
            (std::vector<std::string>{"log.incomplete-2.txt", "log.incomplete.txt", "log.txt"}));
  EXPECT_EQ(ReadFileBytes(folder + "/log.incomplete.txt"), kThreeRecords);
  EXPECT_EQ(ReadFileBytes(folder + "/log.incomplete-2.txt"), kThreeRecords);
  EXPECT_FALSE(Contains(device.ReceivedTcp(), kLogDelete));

  // In a folder, a cut reply is marked in its name.
  const std::string logs = MakeTempFolder("cut-in-folder");
  const CliRun run = RunCli({"-a", address, "log", "fetch", "--offset", "0", "-o", logs});
  EXPECT_EQ(run.status, 6) << run.err;
  const std::vector<std::string> files = vantrel::testing::FolderNames(logs + "/" + address);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(IsCollectionName(files[0], "incomplete.txt")) << files[0];
  EXPECT_NE(run.err.find("the log is incomplete: 3 of 3 records, the reply ended before its END "
                         "line; saved what arrived to " +
                         logs + "/" + address + "/" + files[0]),
            std::string::npos)
      << run.err;
}

// A reply the scripted unit gives to GETPARAM and LOGGET alike: to GETPARAM
// it reports LOGMAX and MODEL 24 (the pairs after are keys of no meaning);
// to LOGGET its lines with a comma are the records.
struct ShapeCase {
  const char* name;
  std::string reply;
  const char* says;
};

TEST(CliCollection, ReplyThatIsNotTheLogAskedForExitsSix) {
  const ShapeCase cases[] = {
      {"only END for a log of 100", "LOGMAX\r\n100\r\nMODEL\r\n24\r\nEND\r\n\r\n",
       "保存するログデータがありません。 (the reply holds no records, the unit reports 100; the "
       "unit's log was not deleted)"},
      {"more records than asked", "LOGMAX\r\n2\r\nMODEL\r\n24\r\n1,a\r\n2,b\r\n3,c\r\nEND\r\n\r\n",
       "the reply holds more than was asked: 3 records for the 2 the unit reports; saved what "
       "arrived to "},
      {"bytes after END", "LOGMAX\r\n2\r\nMODEL\r\n24\r\n1,a\r\n2,b\r\nEND\r\n\r\nEND2\r\n",
       "the reply goes on after its END line (4 more bytes, not saved); saved what arrived to "},
  };
  int host = 10;
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string address = "127.0.47." + std::to_string(host++);
    ScriptedPeer unit(address, Chunks({c.reply}));
    ASSERT_TRUE(unit.Listening());
    const std::string folder = MakeTempFolder("shape-" + std::to_string(host));
    const std::string file = folder + "/log.txt";
    const CliRun run =
        RunCli({"-a", address, "log", "fetch", "--offset", "0", "-o", file, "--delete-after"});
    EXPECT_EQ(run.status, 6) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("incomplete"), std::string::npos) << run.err;
    EXPECT_FALSE(Contains(unit.Requests(), kLogDelete));
  }
}

}  // namespace
}  // namespace vantrel::testing
