// vantrel-cli export and import of what real units report (their own
// values, Shift-JIS texts), writes the unit cannot take, and the input file.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "cli_process.h"
#include "devsim_runner.h"

namespace vantrel::testing {
namespace {

using Json = nlohmann::ordered_json;

// "電源ON　" as the unit keeps it (Shift-JIS) and as JSON carries it (UTF-8).
const std::string kShiftJisText = "\x93\x64\x8C\xB9ON\x81\x40";
// The text is 電 (E9 9B BB), 源 (E6 BA 90), ON and a wide space (E3 80 80). The trailing wide space
// belongs to the value, so trimming it on the way in or out would fail the comparisons below.
const std::string kUtf8Text = "\xE9\x9B\xBB\xE6\xBA\x90ON\xE3\x80\x80";

// A model 24 unit (two outputs) reporting values the window's lists do not
// hold, a Shift-JIS host and a server of bytes that decode as nothing.
const std::vector<std::string> kUnitsOwnValues = {
    "--setting", "PINGNG=-1",      "--setting", "PINGAC=9",
    "--setting", "PINGDO=7",       "--setting", "PING3=\\x93\\x64\\x8C\\xB9ON\\x81\\x40",
    "--setting", "NTP3=\\x80\\xFF"};

// The unit's settings message for those values, as the unit reported them.
const std::string kUnitsOwnMessage =
    "BZ0M\r\n1\r\nBZ0S\r\n3000\r\nBZ1M\r\n2\r\nBZ1S\r\n2500\r\nBZ2M\r\n0\r\nBZ2S\r\n3000\r\n"
    "BZ3M\r\n1\r\nBZ3S\r\n3000\r\nBZ4M\r\n2\r\nBZ4S\r\n2500\r\n"
    "PING1\r\n192.168.0.1\r\nPING2\r\ngateway.example\r\n"
    "PING3\r\n\x93\x64\x8C\xB9ON\x81\x40\r\nPING4\r\n\r\n"
    "PINGTO\r\n1500\r\nPINGCY\r\n60000\r\nPINGNG\r\n-1\r\nPINGDO\r\n7\r\nPINGAC\r\n9\r\n"
    "NTP1\r\nntp.example\r\nNTP2\r\n192.168.0.10\r\nNTP3\r\n\x80\xFF\r\n"
    "NORESET\r\nEND\r\n";

// Sends the same odd values through show, export, import and a second export on one simulator. A
// value changed while decoding or encoding shows up as a different message to the unit or a
// different file.
TEST(CliImport, UnitsOwnExportImportsBackUnchanged) {
  const std::string address = "127.0.13.160";
  DevsimRunner device;
  ASSERT_TRUE(device.StartRecorded(address, kUnitsOwnValues)) << device.failure();

  const CliRun shown = RunCli({"-a", address, "--json", "show"});
  ASSERT_EQ(shown.status, 0) << shown.err;
  const Json ping = Json::parse(shown.out)["settings"]["ping"];
  EXPECT_EQ(ping["host3"], kUtf8Text);
  EXPECT_EQ(ping["errorCount"], -1);
  EXPECT_EQ(ping["action"], 9);
  EXPECT_EQ(ping["target"], 7);
  // The bytes 80 FF decode to no character, so the JSON holds an object with their upper-case hex
  // digits instead of a string. That keeps raw bytes apart from a text that happens to read
  // "80FF".
  EXPECT_EQ(Json::parse(shown.out)["settings"]["ntp"]["server3"], Json::parse(R"({"hex":"80FF"})"));

  const std::string file = MakeTempFolder("own-values") + "/unit.json";
  const CliRun exported = RunCli({"-a", address, "export", "-o", file});
  ASSERT_EQ(exported.status, 0) << exported.err;
  const std::string text = ReadFileBytes(file);
  EXPECT_NE(text.find("\"host3\": \"" + kUtf8Text + "\""), std::string::npos) << text;
  // A replacement character would mean the undecodable bytes were lost, and the import could no
  // longer send 80 FF back.
  EXPECT_EQ(text.find("\xEF\xBF\xBD"), std::string::npos) << "U+FFFD in " << text;

  const CliRun imported = RunCli({"-a", address, "import", file});
  EXPECT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(imported.out, "written and read back\n");
  // Taken before the second export, which would add a sixth request. The import's write is at
  // index 3, after one read each for show, export and the import itself.
  const std::vector<std::string> received = device.ReceivedTcp();
  // show, export, then the import's read, write and read back.
  ASSERT_EQ(received.size(), 5u);
  EXPECT_EQ(received[3], kUnitsOwnMessage);

  // Without -o the export goes to standard output. Equal bytes show both that the two destinations
  // agree and that the import left the unit's values as they were.
  const CliRun again = RunCli({"-a", address, "export"});
  EXPECT_EQ(again.out, text);
}

// A unit that reports MODEL after PINGDO: the window's list loses the target
// it applied first, but the read-back compares the values the unit sends.
TEST(CliImport, UnitReportingModelLastReadsBackAsWritten) {
  const std::string address = "127.0.47.62";
  DevsimRunner device;
  ASSERT_TRUE(device.StartRecorded(address, {"--model-last"})) << device.failure();
  const std::string file = MakeTempFolder("model-last") + "/unit.json";
  const CliRun exported = RunCli({"-a", address, "export", "-o", file});
  ASSERT_EQ(exported.status, 0) << exported.err;
  // The literal is split before DO because D is a hex digit: joined, the compiler would read \xA8D
  // as one escape. The three bytes are 全, so the exported target is 全DO.
  EXPECT_NE(ReadFileBytes(file).find("\"target\": \"\xE5\x85\xA8"
                                     "DO\""),
            std::string::npos)
      << ReadFileBytes(file);

  const CliRun imported = RunCli({"-a", address, "import", file});
  EXPECT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(imported.out, "written and read back\n");
  // A set names one field, yet the message sent carries the action too, taken from the settings
  // read first. This is why PINGAC stays 1 in both writes below.
  const CliRun set = RunCli({"-a", address, "set", "ping.target=DO2"});
  EXPECT_EQ(set.status, 0) << set.err;
  const std::vector<std::string> received = device.ReceivedTcp();
  // export; import: read, write, read back; set: read, write, read back.
  ASSERT_EQ(received.size(), 7u);
  // Index 2 is the import's write, index 5 the set's. The target 全DO goes out as 99 and DO2 as 1.
  EXPECT_NE(received[2].find("PINGDO\r\n99\r\nPINGAC\r\n1\r\n"), std::string::npos) << received[2];
  EXPECT_NE(received[5].find("PINGDO\r\n1\r\nPINGAC\r\n1\r\n"), std::string::npos) << received[5];
}

TEST(CliImport, OwnValuesAreNotAcceptedFromAnotherUnit) {
  // The default unit reports PINGAC 1 and PINGDO 99: 9 and 7 are no values of its own.
  const std::string address = "127.0.13.161";
  DevsimRunner device;
  ASSERT_TRUE(device.StartRecorded(address)) << device.failure();
  // The value 9 passes in the first test because that unit reports it itself. The check therefore
  // depends on the settings just read, and the refusal with status 3 comes after that read.
  const CliRun action = RunCli({"-a", address, "set", "ping.action=9"});
  EXPECT_EQ(action.status, 3);
  EXPECT_NE(action.err.find("ping.action: expected 0 (なし)"), std::string::npos) << action.err;
  const std::string file = MakeTempFolder("other-unit") + "/unit.json";
  // The file names a single field, so the refusal can come from nothing but the target 7.
  WriteFileBytes(file, R"({"format":"vantrel-settings","version":1,"model":24,
    "ping":{"target":7}})");
  const CliRun target = RunCli({"-a", address, "import", file});
  EXPECT_EQ(target.status, 3);
  EXPECT_NE(target.err.find("ping.target: expected one of 全DO, DO1, DO2"), std::string::npos)
      << target.err;
  // Each read the unit's settings and sent nothing more.
  EXPECT_EQ(device.ReceivedTcp(), (std::vector<std::string>{"GETPARAM\r\n", "GETPARAM\r\n"}));
}

// One run of set under a choice of code page: the same kind of UTF-8 argument goes in, and the
// expected wire bytes differ by case.
struct CharsetCase {
  const char* name;
  std::vector<std::string> options;  // before the subcommand
  std::string server;                // ntp.server1 as given to set
  std::string sent;                  // NTP1's bytes on the wire
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the struct's namespace.
// Failure messages then show the case's name.
void PrintTo(const CharsetCase& c, std::ostream* os) {
  *os << c.name;
}

// The int is the case's position in its table. It gives the case an address of its own, so cases
// run in parallel do not meet on one simulator.
class CliCharsetTest : public ::testing::TestWithParam<std::tuple<CharsetCase, int>> {};

TEST_P(CliCharsetTest, SetSendsTheTextInTheDeviceCodePage) {
  const CharsetCase& c = std::get<0>(GetParam());
  const std::string address = "127.0.13." + std::to_string(165 + std::get<1>(GetParam()));
  DevsimRunner device;
  ASSERT_TRUE(device.StartRecorded(address, {"--groups", "ntp"})) << device.failure();
  std::vector<std::string> args = {"-a", address};
  // The options go between the address and the subcommand, since the code page is an option of the
  // program and not of set.
  args.insert(args.end(), c.options.begin(), c.options.end());
  args.insert(args.end(), {"set", "ntp.server1=" + c.server});
  const CliRun run = RunCli(args);
  EXPECT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> received = device.ReceivedTcp();
  ASSERT_EQ(received.size(), 3u);
  // Index 1 is the write between the two reads. NTP2 and the empty NTP3 are what the unit
  // reported: the whole group is sent even when one server is set.
  EXPECT_EQ(received[1], "NTP1\r\n" + c.sent + "\r\nNTP2\r\n192.168.0.10\r\nNTP3\r\n\r\n" +
                             "NORESET\r\nEND\r\n");
}

// The first row gives no option and so fixes Shift-JIS as the default. The others send 電 alone: 93
// 64 in Shift-JIS, but its own E9 9B BB under UTF-8. The table must stay below kUtf8Text and
// kShiftJisText, which it copies during static initialization.
const CharsetCase kCharsets[] = {
    {"DefaultShiftJis", {}, kUtf8Text, kShiftJisText},
    {"NamedShiftJis", {"--device-charset", "SHIFT_JIS"}, "\xE9\x9B\xBB", "\x93\x64"},
    {"Utf8", {"--device-charset", "UTF-8"}, "\xE9\x9B\xBB", "\xE9\x9B\xBB"},
};

// Pairs each row with its position, 0 for the first, which the test adds to its base address.
std::vector<std::tuple<CharsetCase, int>> IndexedCharsets() {
  std::vector<std::tuple<CharsetCase, int>> cases;
  int i = 0;
  for (const CharsetCase& c : kCharsets) {
    cases.emplace_back(c, i++);
  }
  return cases;
}

// The row's name becomes part of the test's name, so it has to be unique in the table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cli, CliCharsetTest, ::testing::ValuesIn(IndexedCharsets()),
                         [](const auto& testInfo) { return std::get<0>(testInfo.param).name; });

TEST(CliImport, TextsTheCodePageCannotHoldAreRefused) {
  const std::string address = "127.0.13.162";
  DevsimRunner device;
  ASSERT_TRUE(device.StartRecorded(address)) << device.failure();
  // The three bytes are the euro sign, valid UTF-8 without a form in CP932. The message counts
  // bytes from 1, so a fault in the first character is at byte 1.
  const CliRun euro = RunCli({"-a", address, "set", "ntp.server1=\xE2\x82\xAC"});
  EXPECT_EQ(euro.status, 3);
  EXPECT_NE(euro.err.find("ntp.server1: the character at byte 1 is not UTF-8 or has no form in "
                          "CP932"),
            std::string::npos)
      << euro.err;
  // The same unit under UTF-8 reports the Shift-JIS bytes as bytes.
  const CliRun shown = RunCli({"-a", address, "--device-charset", "UTF-8", "--json", "show"});
  ASSERT_EQ(shown.status, 0) << shown.err;
  // An unknown code page is a fault of the command line, hence status 2, where a value that cannot
  // be encoded gives 3.
  const CliRun unknown = RunCli({"-a", address, "--device-charset", "NO-SUCH-CODE-PAGE", "show"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("unknown code page 'NO-SUCH-CODE-PAGE'"), std::string::npos)
      << unknown.err;
  // Three commands leave two reads and no write: the refused set and the show read the unit, the
  // unknown code page stops before it.
  EXPECT_EQ(device.ReceivedTcp(), (std::vector<std::string>{"GETPARAM\r\n", "GETPARAM\r\n"}));
}

TEST(CliImport, HexFormImportsItsBytes) {
  const std::string address = "127.0.13.163";
  DevsimRunner device;
  ASSERT_TRUE(device.StartRecorded(address, {"--groups", "ntp"})) << device.failure();
  const std::string file = MakeTempFolder("hex") + "/unit.json";
  // The digits mix cases (8cB9) to show that either is accepted. An empty hex string stands for an
  // empty text, so NTP3 goes out as an empty line.
  WriteFileBytes(file, R"({"format":"vantrel-settings","version":1,"model":24,
    "ntp":{"server1":{"hex":"93648cB9"},"server2":"x","server3":{"hex":""}}})");
  const CliRun run = RunCli({"-a", address, "import", file});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> received = device.ReceivedTcp();
  ASSERT_EQ(received.size(), 3u);
  EXPECT_EQ(received[1], "NTP1\r\n\x93\x64\x8C\xB9\r\nNTP2\r\nx\r\nNTP3\r\n\r\nNORESET\r\nEND\r\n");
}

// A command that names fields outside the unit's groups, with the status, the message and the
// write it should lead to.
struct LeftOutCase {
  const char* name;
  std::vector<std::string> args;  // after "-a ADDRESS"; FILE is the file's path
  std::string file;
  int status;
  const char* says;     // on stderr
  std::string written;  // the settings message sent; empty: nothing but the read
};

void PrintTo(const LeftOutCase& c, std::ostream* os) {
  *os << c.name;
}

class CliLeftOutTest : public ::testing::TestWithParam<std::tuple<LeftOutCase, int>> {};

// The unit reports the NTP group alone.
TEST_P(CliLeftOutTest, FieldsTheUnitDoesNotHave) {
  const LeftOutCase& c = std::get<0>(GetParam());
  // Six cases take the addresses 170 to 175; 176 belongs to the unreadable-file test below, so
  // another row here needs a new range.
  const std::string address = "127.0.13." + std::to_string(170 + std::get<1>(GetParam()));
  DevsimRunner device;
  ASSERT_TRUE(device.StartRecorded(address, {"--groups", "ntp"})) << device.failure();
  const std::string path = MakeTempFolder(std::string("left-out-") + c.name) + "/settings.json";
  // Written for the set rows too, with empty contents; their arguments have no FILE, so the
  // program is not given its path.
  WriteFileBytes(path, c.file);
  std::vector<std::string> args = {"-a", address};
  for (const std::string& arg : c.args) {
    args.push_back(arg == "FILE" ? path : arg);
  }
  const CliRun run = RunCli(args);
  EXPECT_EQ(run.status, c.status) << run.err;
  EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  // Every row starts with one read, because the program learns from the unit's reply which groups
  // it has. A row that writes adds its message and the read back.
  std::vector<std::string> expected = {"GETPARAM\r\n"};
  if (!c.written.empty()) {
    expected.insert(expected.end(), {c.written, "GETPARAM\r\n"});
  }
  EXPECT_EQ(device.ReceivedTcp(), expected);
}

// The write for server1 set to n1, with the other two servers as the unit reported them. Defined
// before the table, which copies it.
const std::string kNtpWrite =
    "NTP1\r\nn1\r\nNTP2\r\n192.168.0.10\r\nNTP3\r\n\r\nNORESET\r\nEND\r\n";

// With no field left to write the status is 3 and nothing is sent. With some left, they are
// written and the status is 7, or 0 under --force. The last row counts fields, not groups: host1
// and timeout make 2.
const LeftOutCase kLeftOut[] = {
    {"SetNothingTheUnitHas",
     {"set", "ping.host1=x", "buzzer.DI1.linked=true"},
     "",
     3,
     "refused, nothing sent: none of the fields given is one the unit has",
     ""},
    {"ImportNothingTheUnitHas",
     {"import", "FILE"},
     R"({"format":"vantrel-settings","version":1,"model":24,"ping":{"host1":"x"}})",
     3,
     "refused, nothing sent: none of the fields given is one the unit has",
     ""},
    {"ImportNoFieldAtAll",
     {"import", "FILE"},
     R"({"format":"vantrel-settings","version":1,"model":24})",
     3,
     "refused, nothing sent: no field to write",
     ""},
    {"SetSomeLeftOut",
     {"set", "ping.host1=x", "ntp.server1=n1"},
     "",
     7,
     "written and read back, but left out 1 field(s) the unit does not have",
     kNtpWrite},
    {"SetSomeLeftOutForced",
     {"set", "--force", "ping.host1=x", "ping.timeout=2", "ntp.server1=n1"},
     "",
     0,
     "ping: the unit does not report this group; not sent",
     kNtpWrite},
    {"ImportSomeLeftOut",
     {"import", "FILE"},
     R"({"format":"vantrel-settings","version":1,"model":24,"ping":{"host1":"x","timeout":2},
         "ntp":{"server1":"n1"}})",
     7,
     "left out 2 field(s) the unit does not have (--force accepts that)",
     kNtpWrite},
};

// Gives each row its position, from which the test derives the address.
std::vector<std::tuple<LeftOutCase, int>> IndexedLeftOut() {
  std::vector<std::tuple<LeftOutCase, int>> cases;
  int i = 0;
  for (const LeftOutCase& c : kLeftOut) {
    cases.emplace_back(c, i++);
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Cli, CliLeftOutTest, ::testing::ValuesIn(IndexedLeftOut()),
                         [](const auto& testInfo) { return std::get<0>(testInfo.param).name; });

TEST(CliImport, ReadsStandardInput) {
  const std::string address = "127.0.13.164";
  DevsimRunner device;
  ASSERT_TRUE(device.StartRecorded(address, {"--groups", "ntp"})) << device.failure();
  const CliRun run =
      RunCli({"-a", address, "import", "-"},
             R"({"format":"vantrel-settings","version":1,"model":24,"ntp":{"server1":"n1"}})");
  EXPECT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> received = device.ReceivedTcp();
  ASSERT_EQ(received.size(), 3u);
  EXPECT_EQ(received[1], kNtpWrite);

  const CliRun bad = RunCli({"-a", address, "import", "-"},
                            "{\n  \"format\": \"vantrel-settings\"\n  \"version\": 1\n}");
  EXPECT_EQ(bad.status, 3);
  EXPECT_NE(bad.err.find("standard input is not valid JSON: parse error at line 3, column 11:"),
            std::string::npos)
      << bad.err;
  // Still the three requests of the good import: the input is parsed before the unit is asked for
  // anything.
  EXPECT_EQ(device.ReceivedTcp().size(), 3u);
}

TEST(CliImport, UnreadableFileIsTheLocalFileStatus) {
  const std::string address = "127.0.13.176";
  DevsimRunner device;
  ASSERT_TRUE(device.StartRecorded(address)) << device.failure();
  const std::string folder = MakeTempFolder("unreadable");
  // A folder exists but cannot be read as a file, so checking for existence would not catch it.
  // Both it and the missing file end with status 5 and the path in the message.
  const CliRun directory = RunCli({"-a", address, "import", folder});
  EXPECT_EQ(directory.status, 5) << directory.err;
  EXPECT_NE(directory.err.find("vantrel-cli: cannot read " + folder), std::string::npos)
      << directory.err;
  const CliRun missing = RunCli({"-a", address, "import", folder + "/missing.json"});
  EXPECT_EQ(missing.status, 5) << missing.err;
  EXPECT_NE(missing.err.find("cannot read " + folder + "/missing.json"), std::string::npos)
      << missing.err;
  // Not even a settings read went out, so the input file is opened before the unit is contacted.
  EXPECT_TRUE(device.ReceivedTcp().empty());
}

TEST(CliImport, SetHelpListsEveryField) {
  const CliRun help = RunCli({"set", "--help"});
  EXPECT_EQ(help.status, 0);
  // Rows and numbered hosts are written as patterns in the help, so the search is for the
  // pattern's text and not for names such as ping.host1 to ping.host4 one by one.
  for (const char* field :
       {"buzzer.ROW.linked", "buzzer.ROW.timed", "buzzer.ROW.seconds", "ping.host1 .. host4",
        "ping.timeout", "ping.interval", "ping.errorCount", "ping.action", "ping.target",
        "ntp.server1 .. server3"}) {
    EXPECT_NE(help.out.find(field), std::string::npos) << field << " in\n" << help.out;
  }
}

}  // namespace
}  // namespace vantrel::testing
