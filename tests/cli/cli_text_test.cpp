// vantrel-cli with Japanese names and texts: a hosts file, a log and a
// settings document in a folder named in Japanese, and the program's
// Japanese texts through a pipe as their UTF-8 bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli_process.h"
#include "devsim_runner.h"

namespace vantrel::testing {
namespace {

namespace fs = std::filesystem;

// "ログ保存先", "ホスト一覧.txt", "記録.txt" and "設定.json" as their UTF-8 bytes.
constexpr const char* kFolderName = "\xE3\x83\xAD\xE3\x82\xB0\xE4\xBF\x9D\xE5\xAD\x98\xE5\x85\x88";
constexpr const char* kHostsName =
    "\xE3\x83\x9B\xE3\x82\xB9\xE3\x83\x88\xE4\xB8\x80\xE8\xA6\xA7.txt";
constexpr const char* kLogName = "\xE8\xA8\x98\xE9\x8C\xB2.txt";
constexpr const char* kSettingsName = "\xE8\xA8\xAD\xE5\xAE\x9A.json";

// The test's own paths from UTF-8 names, independent of the program's.
fs::path PathOf(const std::string& utf8) {
  // A std::u8string makes fs::path take the bytes as UTF-8 on every platform; built from a plain
  // std::string, the path would be read in the native narrow encoding, which on Windows is usually
  // a code page that garbles these names.
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

// Binary mode keeps CR LF as stored, so the log can be compared byte for byte. A file that cannot
// be opened reads as an empty string, which then fails the caller's comparison.
std::string ReadBack(const std::string& utf8) {
  std::ifstream file(PathOf(utf8), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The steps build on each other: the hosts file is first absent, then written and used to reach
// the unit, and the exported settings are what the import reads back. The folder is listed last,
// once every command has had its chance to leave something behind.
TEST(CliJapaneseNames, LogHostsAndSettingsInAJapaneseFolder) {
  const std::string address = "127.0.13.240";
  DevsimRunner device;
  ASSERT_TRUE(device.Start(address, {"--log-records", "3"})) << device.failure();
  const std::string folder = ::testing::TempDir() + "/" + kFolderName;
  // Leftovers of an earlier run would let the missing hosts file be found and would add names to
  // the final listing.
  fs::remove_all(PathOf(folder));
  fs::create_directories(PathOf(folder));
  const std::string hosts = folder + "/" + kHostsName;
  const std::string log = folder + "/" + kLogName;
  const std::string settings = folder + "/" + kSettingsName;

  // Has to run before the hosts file is written below. The whole of stderr is compared, so the
  // Japanese path must come out as the same UTF-8 bytes it went in as.
  const CliRun missing = RunCli({"--hosts", hosts, "log", "count"});
  EXPECT_EQ(missing.status, 5);
  EXPECT_EQ(missing.err, "vantrel-cli: cannot read the hosts file " + hosts + "\n");

  // The temporary stream is destroyed at the end of this statement, so the address is flushed and
  // the file closed before the next run reads it.
  std::ofstream(PathOf(hosts), std::ios::binary) << address << "\n";
  // No -a here: the unit can be reached only through the address in the hosts file.
  const CliRun fetched = RunCli({"--hosts", hosts, "log", "fetch", "--offset", "0", "-o", log});
  EXPECT_EQ(fetched.status, 0) << fetched.err;
  EXPECT_EQ(fetched.err, address + ": saved the log (3 records) to " + log + "\n");
  EXPECT_EQ(ReadBack(log),
            "2024/04/01 00:00:00 DI1 ON\r\n"
            "2024/04/01 00:01:00 DO2 OFF\r\n"
            "2024/04/01 00:02:00 PING1 NG\r\n");

  const CliRun exported = RunCli({"-a", address, "export", "-o", settings});
  // An assertion that stops the test, since the import below needs this file.
  ASSERT_EQ(exported.status, 0) << exported.err;
  EXPECT_NE(ReadBack(settings).find("\"ping\""), std::string::npos);
  const CliRun imported = RunCli({"-a", address, "import", settings});
  EXPECT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(imported.out, "written and read back\n");

  // Only the files named, under their names, no side file left.
  std::vector<fs::path> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(PathOf(folder))) {
    names.push_back(entry.path().filename());
  }
  // Directory iteration has no specified order, so both lists are sorted with the same path
  // comparison before they are compared.
  std::sort(names.begin(), names.end());
  std::vector<fs::path> expected{PathOf(kHostsName), PathOf(kLogName), PathOf(kSettingsName)};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
}

TEST(CliJapaneseNames, JapaneseTextsReachAPipeAsTheirBytes) {
  const CliRun run = RunCli({"set", "--help"});
  EXPECT_EQ(run.status, 0) << run.err;
  // Each entry ends in its newline, so indentation and line ends are checked too. In the last one
  // the literal is split before "DO" because D is a hex digit and would be read as part of the
  // \xA8 escape.
  for (const char* line : {
           "  buzzer.ROW.linked     true or false; ROW is a row label of the unit's\n"
           "                        model: DI1.., DO1.., "
           "PING\xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC\n",
           "  buzzer.ROW.timed      true (\"\xE6\x8C\x87\xE5\xAE\x9A\xE6\x99\x82\xE9\x96\x93 "
           "(\xE7\xA7\x92)\") or false (\"\xE9\x80\xA3\xE7\xB6\x9A\")\n",
           "  ping.action           0 \xE3\x81\xAA\xE3\x81\x97, 1 ON "
           "\xEF\xBC\x88\xE5\xBE\xA9\xE5\xB8\xB0\xE6\x99\x82OFF\xEF\xBC\x89, 2 OFF "
           "\xEF\xBC\x88\xE5\xBE\xA9\xE5\xB8\xB0\xE6\x99\x82ON\xEF\xBC\x89,\n"
           "                        3 \xE9\x9B\xBB\xE6\xBA\x90\xE6\x8A\x95\xE5\x85\xA5\xE6\x99\x82"
           "\xE3\x81\xAB\xE6\x88\xBB\xE3\x82\x8B\n",
           "  ping.target           \xE5\x85\xA8"
           "DO, DO1.. (the model's outputs)\n",
       }) {
    EXPECT_NE(run.out.find(line), std::string::npos) << "missing: " << line << "\nin:\n" << run.out;
  }
  // A stdout in Windows text mode would turn each newline into CR LF; the pipe must carry the bare
  // newline.
  EXPECT_EQ(run.out.find('\r'), std::string::npos);
}

// The unit's texts are Shift-JIS bytes: plain show decodes them as JSON
// does, writes a byte that decodes as nothing and a control character as
// \xHH, and --raw gives the bytes themselves.
TEST(CliDeviceTexts, PlainShowDecodesTheUnitsTexts) {
  const std::string address = "127.0.47.61";
  DevsimRunner device;
  // The doubled backslashes pass escapes such as \x93 as plain characters, so no raw byte has to
  // survive the command line; the --raw checks below show that the simulator stored the bytes.
  ASSERT_TRUE(device.Start(address, {"--setting", "PING3=\\x93\\x64\\x8C\\xB9ON\\x81\\x40",
                                     "--setting", "PING4=a\\xFFb", "--setting", "NTP1=x\\x1By"}))
      << device.failure();
  const CliRun shown = RunCli({"-a", address, "show"});
  ASSERT_EQ(shown.status, 0) << shown.err;
  // "電源ON　" in UTF-8.
  EXPECT_NE(shown.out.find("ping host3: \xE9\x9B\xBB\xE6\xBA\x90ON\xE3\x80\x80\n"),
            std::string::npos)
      << shown.out;
  // The escape is four visible characters, a backslash, x and two hex digits, while the a and b
  // around the bad byte stay as they are.
  EXPECT_NE(shown.out.find("ping host4: a\\xFFb\n"), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("ntp server1: x\\x1By\n"), std::string::npos) << shown.out;

  const CliRun raw = RunCli({"-a", address, "show", "--raw"});
  ASSERT_EQ(raw.status, 0) << raw.err;
  EXPECT_NE(raw.out.find("ping host3: \x93\x64\x8C\xB9ON\x81\x40\n"), std::string::npos);
  // Split after \xFF because b is a hex digit and would otherwise extend the escape.
  EXPECT_NE(raw.out.find("ping host4: a\xFF"
                         "b\n"),
            std::string::npos);
  EXPECT_NE(raw.out.find("ntp server1: x\x1By\n"), std::string::npos);
}

}  // namespace
}  // namespace vantrel::testing
