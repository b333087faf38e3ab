// vantrel-cli show, export, import and set against simulated units.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "cli_process.h"
#include "devsim_runner.h"
#include "free_ports.h"

namespace vantrel::testing {
namespace {

using Json = nlohmann::ordered_json;

// Apart from the log count, no setting is passed to the simulator, so the values expected below
// are the ones it starts with. Changing its defaults breaks this test.
TEST(CliSettings, ShowJsonGivesModelGroupsAndEverySetting) {
  const std::string address = "127.0.13.1";
  DevsimRunner device;
  ASSERT_TRUE(device.Start(address, {"--log-records", "12"})) << device.failure();
  const CliRun run = RunCli({"-a", address, "--json", "show"});
  ASSERT_EQ(run.status, 0) << run.err;
  // With exceptions switched off, malformed output becomes a discarded value, and the next check
  // can then print the text that failed to parse.
  const Json line = Json::parse(run.out, nullptr, false);
  ASSERT_FALSE(line.is_discarded()) << run.out;
  EXPECT_EQ(line["address"], address);
  EXPECT_EQ(line["ok"], true);
  EXPECT_EQ(line["model"], 24);
  EXPECT_EQ(line["series"], "KV-401");
  EXPECT_EQ(line["groups"], Json::parse(R"(["buzzer","ping","ntp","log"])"));
  EXPECT_EQ(line["logCount"], 12);
  // The document is const, and operator[] on a const object requires the key to exist; it does not
  // insert a null as the non-const form does.
  const Json& settings = line["settings"];
  EXPECT_EQ(settings["version"], 1);
  // ordered_json keeps the keys in the order they were printed, so this compares the program's own
  // row order and not a sorted one.
  std::vector<std::string> rows;
  for (const auto& [label, row] : settings["buzzer"].items()) {
    rows.push_back(label);
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"DI1", "DI2", "DO1", "DO2", "PINGエラー"}));
  EXPECT_EQ(settings["buzzer"]["DI2"],
            Json::parse(R"({"linked":true,"timed":true,"seconds":2.5})"));
  EXPECT_EQ(settings["buzzer"]["DO1"]["linked"], false);
  EXPECT_EQ(settings["ping"]["host1"], "192.168.0.1");
  EXPECT_EQ(settings["ping"]["host2"], "gateway.example");
  EXPECT_EQ(settings["ping"]["timeout"], 1.5);
  EXPECT_EQ(settings["ping"]["interval"], 60.0);
  EXPECT_EQ(settings["ping"]["errorCount"], 3);
  EXPECT_EQ(settings["ping"]["action"], 1);
  EXPECT_EQ(settings["ping"]["target"], "全DO");
  EXPECT_EQ(settings["ntp"]["server1"], "ntp.example");
  EXPECT_EQ(settings["ntp"]["server2"], "192.168.0.10");

  // The human form shows the window's texts.
  const CliRun text = RunCli({"-a", address, "show"});
  EXPECT_EQ(text.status, 0);
  EXPECT_NE(text.out.find("buzzer DI2: linked, 指定時間 (秒) 2.5\n"), std::string::npos)
      << text.out;
  // The same field that the JSON form gives as the number 1.
  EXPECT_NE(text.out.find("ping action: ON （復帰時OFF）\n"), std::string::npos) << text.out;
}

TEST(CliSettings, GroupsTheUnitDoesNotReportAreNeitherShownNorSent) {
  const std::string address = "127.0.13.2";
  DevsimRunner device;
  ASSERT_TRUE(device.StartRecorded(address, {"--groups", "ntp"})) << device.failure();
  const CliRun exported = RunCli({"-a", address, "export"});
  // An ASSERT, because the parse that follows throws on output that is not JSON.
  ASSERT_EQ(exported.status, 0) << exported.err;
  const Json document = Json::parse(exported.out);
  EXPECT_FALSE(document.contains("buzzer"));
  EXPECT_FALSE(document.contains("ping"));
  ASSERT_TRUE(document.contains("ntp"));

  // Each test takes a folder name of its own, because MakeTempFolder empties a folder that already
  // exists.
  const std::string file = MakeTempFolder("groups") + "/settings.json";
  WriteFileBytes(file, R"({"format":"vantrel-settings","version":1,"model":24,
    "ping":{"host1":"10.9.9.9"},"ntp":{"server3":"time.example"}})");
  const CliRun run = RunCli({"-a", address, "import", file});
  // Written, but with the ping field left out: a status of its own.
  EXPECT_EQ(run.status, 7) << run.err;
  EXPECT_NE(run.err.find("ping: the unit does not report this group; not sent"), std::string::npos)
      << run.err;
  // The export's read, then the import's read, write and read back.
  const std::vector<std::string> received = device.ReceivedTcp();
  // Has to stop the test on a mismatch, since index 2 is read right after it.
  ASSERT_EQ(received.size(), 4u);
  // The file names only server3, yet all three NTP lines go out: the first two carry the values
  // just read from the unit. No PING or BZ line appears, as neither group was reported.
  EXPECT_EQ(received[2],
            "NTP1\r\nntp.example\r\nNTP2\r\n192.168.0.10\r\nNTP3\r\ntime.example\r\n"
            "NORESET\r\nEND\r\n");
}

// Fixes the exact bytes of a write. The request order is read, write, read back, and success is
// claimed only after the second read.
TEST(CliSettings, ImportSendsTheWindowsMessageAndReadsBackEqual) {
  const std::string address = "127.0.13.3";
  DevsimRunner device;
  ASSERT_TRUE(device.StartRecorded(address)) << device.failure();
  const std::string file = MakeTempFolder("import-bytes") + "/settings.json";
  // The five rows cover every combination of linked and timed. 0.1 and 180 seconds and the
  // interval of 3600 are the limits of the allowed ranges, and they must be accepted.
  WriteFileBytes(file, R"({
    "format": "vantrel-settings", "version": 1, "model": 24, "series": "KV-401",
    "buzzer": {
      "DI1": {"linked": true, "timed": true, "seconds": 12.5},
      "DI2": {"linked": false, "timed": false, "seconds": 3.0},
      "DO1": {"linked": true, "timed": false, "seconds": 1.0},
      "DO2": {"linked": true, "timed": true, "seconds": 0.1},
      "PINGエラー": {"linked": false, "timed": true, "seconds": 180}},
    "ping": {"host1": "10.0.0.1", "host2": " spaced.example ", "host3": "", "host4": "h4",
             "timeout": 2.5, "interval": 3600, "errorCount": 5, "action": 2, "target": "DO2"},
    "ntp": {"server1": "pool.ntp.org", "server2": "", "server3": "10.0.0.3"}})");
  const CliRun run = RunCli({"-a", address, "import", file});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "written and read back\n");
  const std::vector<std::string> received = device.ReceivedTcp();
  // Guards the indexing below and shows that the import made exactly one write.
  ASSERT_EQ(received.size(), 3u);
  EXPECT_EQ(received[0], "GETPARAM\r\n");
  // The rows not linked, and linked ones without a set time, send 3000 ms;
  // hosts go out trimmed; target DO2 is 1 on the wire.
  EXPECT_EQ(received[1],
            "BZ0M\r\n2\r\nBZ0S\r\n12500\r\n"
            "BZ1M\r\n0\r\nBZ1S\r\n3000\r\n"
            "BZ2M\r\n1\r\nBZ2S\r\n3000\r\n"
            "BZ3M\r\n2\r\nBZ3S\r\n100\r\n"
            "BZ4M\r\n0\r\nBZ4S\r\n3000\r\n"
            "PING1\r\n10.0.0.1\r\nPING2\r\nspaced.example\r\nPING3\r\n\r\nPING4\r\nh4\r\n"
            "PINGTO\r\n2500\r\nPINGCY\r\n3600000\r\nPINGNG\r\n5\r\nPINGDO\r\n1\r\nPINGAC\r\n2\r\n"
            "NTP1\r\npool.ntp.org\r\nNTP2\r\n\r\nNTP3\r\n10.0.0.3\r\n"
            "NORESET\r\nEND\r\n");
  EXPECT_EQ(received[2], "GETPARAM\r\n");

  // --dry-run prints the same message and sends nothing but the read.
  const CliRun dry = RunCli({"-a", address, "import", "--dry-run", file});
  EXPECT_EQ(dry.status, 0) << dry.err;
  EXPECT_EQ(dry.out, received[1]);
  // Three requests from the real import plus the one GETPARAM of the dry run.
  EXPECT_EQ(device.ReceivedTcp().size(), 4u);
}

// A lone CR or LF splits no line of the message: the import sends it as it
// stands, as the window's write does with a unit's own value.
TEST(CliSettings, ImportSendsALoneLineBreakAsItStands) {
  const std::string address = "127.0.13.16";
  DevsimRunner device;
  ASSERT_TRUE(device.StartRecorded(address)) << device.failure();
  const std::string file = MakeTempFolder("lone-break") + "/settings.json";
  // In the raw literal \n and \r stay two characters each, and the JSON parser turns them into the
  // real line breaks. Compare the refusal rows below, where CR and LF together are rejected.
  WriteFileBytes(file, R"({"format":"vantrel-settings","version":1,"model":24,
    "ping":{"host4":"I^\n@+HrSJK/A"},"ntp":{"server1":"DD\nANhZa","server3":"a\rb"}})");
  const CliRun dry = RunCli({"-a", address, "import", "--dry-run", file});
  EXPECT_EQ(dry.status, 0) << dry.err;
  // The search text runs on into the next key, which proves that the value ends where it should
  // and that nothing was cut or added.
  EXPECT_NE(dry.out.find("PING4\r\nI^\n@+HrSJK/A\r\nPINGTO\r\n"), std::string::npos) << dry.out;
  EXPECT_NE(dry.out.find("NTP1\r\nDD\nANhZa\r\nNTP2\r\n"), std::string::npos) << dry.out;
  EXPECT_NE(dry.out.find("NTP3\r\na\rb\r\nNORESET\r\nEND\r\n"), std::string::npos) << dry.out;
  // The dry run still needs the unit's current settings, hence the single read.
  EXPECT_EQ(device.ReceivedTcp(), std::vector<std::string>{"GETPARAM\r\n"});
}

TEST(CliSettings, ExportFromOneUnitImportIntoAnotherExportsEqual) {
  // Two units at once, each on ports of its own (under Wine they cannot
  // share the clock-set port even on other addresses).
  const std::vector<DevicePortPair> ports = FreeDevicePorts(2);
  // Both pairs come from one call and are indexed below, so a shorter list must end the test here.
  ASSERT_EQ(ports.size(), 2u);
  DevsimRunner first;
  DevsimRunner second;
  ASSERT_TRUE(first.Start("127.0.13.4", {"--port", std::to_string(ports[0].tcp), "--udp-port",
                                         std::to_string(ports[0].udp)}))
      << first.failure();
  ASSERT_TRUE(second.Start("127.0.13.5", {"--port", std::to_string(ports[1].tcp), "--udp-port",
                                          std::to_string(ports[1].udp)}))
      << second.failure();
  // Neither simulator listens on the default port, so every command in this test has to carry the
  // port in its address.
  const std::string firstUnit = "127.0.13.4:" + std::to_string(ports[0].tcp);
  const std::string secondUnit = "127.0.13.5:" + std::to_string(ports[1].tcp);
  const std::string folder = MakeTempFolder("round-trip");
  // The second unit starts with other settings.
  ASSERT_EQ(RunCli({"-a", secondUnit, "set", "ping.host1=other.example", "ping.timeout=9",
                    "buzzer.DI1.timed=true", "buzzer.DI1.seconds=7.5", "ntp.server2=x",
                    "ping.target=DO1", "ping.action=3"})
                .status,
            0);
  // This export goes to a file and the later ones to standard output; the final comparison relies
  // on both giving the same bytes.
  const CliRun exportedFirst = RunCli({"-a", firstUnit, "export", "-o", folder + "/a.json"});
  ASSERT_EQ(exportedFirst.status, 0) << exportedFirst.err;
  const CliRun before = RunCli({"-a", secondUnit, "export"});
  // A precondition of the test: if the two units already agreed, equal exports at the end would
  // prove nothing about the import.
  ASSERT_NE(Json::parse(before.out), Json::parse(ReadFileBytes(folder + "/a.json")));

  const CliRun imported = RunCli({"-a", secondUnit, "import", folder + "/a.json"});
  ASSERT_EQ(imported.status, 0) << imported.err;
  const CliRun after = RunCli({"-a", secondUnit, "export"});
  // Compared as text and not as parsed JSON, so key order and number formatting have to match as
  // well.
  EXPECT_EQ(after.out, ReadFileBytes(folder + "/a.json"));
}

// One command that must be refused before anything is written, with the text that has to appear in
// the error output.
struct RefusalCase {
  const char* name;
  std::vector<std::string> args;  // after "-a ADDRESS"; FILE is replaced by the file's path
  // Contents of the settings file. It is empty for the "set" rows, where the file is still created
  // but no argument refers to it.
  std::string file;
  // Searched for within standard error, so the address or other text around it does not matter.
  const char* says;
  bool unitRead;  // the refusal needs the unit's settings (one GETPARAM)
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
  *os << c.name;
}

// The int is the position of the row in kRefusals, from which the test derives an address for its
// simulator.
class CliRefusalTest : public ::testing::TestWithParam<std::tuple<RefusalCase, int>> {};

// The keys that a valid file begins with, without braces so that a row can append its own part.
// With these in order, the fault under test is the only one left.
constexpr const char* kHead = R"("format":"vantrel-settings","version":1,"model":24)";

TEST_P(CliRefusalTest, SendsNothingAndExitsThree) {
  const RefusalCase& c = std::get<0>(GetParam());
  const std::string address = "127.0.13." + std::to_string(40 + std::get<1>(GetParam()));
  DevsimRunner device;
  ASSERT_TRUE(device.StartRecorded(address)) << device.failure();
  const std::string path = MakeTempFolder(std::string("refusal-") + c.name) + "/settings.json";
  WriteFileBytes(path, c.file);
  std::vector<std::string> args = {"-a", address};
  for (const std::string& arg : c.args) {
    // Only an argument that is exactly FILE is replaced; the path is not known until the folder
    // has been made.
    args.push_back(arg == "FILE" ? path : arg);
  }
  const CliRun run = RunCli(args);
  // 3 stands apart from the 7 of an import that was written with a group left out and the 4 of a
  // differing read-back.
  EXPECT_EQ(run.status, 3) << run.err;
  EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  const std::vector<std::string> expected =
      c.unitRead ? std::vector<std::string>{"GETPARAM\r\n"} : std::vector<std::string>{};
  // Compares the complete list of TCP requests, so a write slipping out after the read would fail
  // the case even if the status were right.
  EXPECT_EQ(device.ReceivedTcp(), expected);
}

// The range rows lie just past the limits: 3600.1 over 3600, 0.09 under 0.1, 180.1 over 180. The
// two CR LF rows matter because the message is split at CR LF, so the rest of such a text would be
// taken as lines of their own, "PINGAC" for example as a key. Model and target can be judged only
// against what the unit reports, so those rows expect a read.
const RefusalCase kRefusals[] = {
    {"BadJson", {"import", "FILE"}, "{\"format\":", "is not valid JSON", false},
    {"UnknownKey",
     {"import", "FILE"},
     std::string("{") + kHead + R"(,"colour":1})",
     "unknown key 'colour'",
     false},
    {"UnknownNestedKey",
     {"import", "FILE"},
     std::string("{") + kHead + R"(,"ping":{"hosts":[]}})",
     "unknown key 'ping.hosts'",
     false},
    {"UnknownRow",
     {"import", "FILE"},
     std::string("{") + kHead + R"(,"buzzer":{"DI3":{}}})",
     "unknown key 'buzzer.DI3'",
     false},
    {"WrongType",
     {"import", "FILE"},
     std::string("{") + kHead + R"(,"ping":{"timeout":"2.5"}})",
     "ping.timeout: expected a number of seconds",
     false},
    {"HostOfTwoLines",
     {"import", "FILE"},
     std::string("{") + kHead + R"(,"ping":{"host1":"a\r\nPINGAC"}})",
     "ping.host1: expected a text of one line",
     false},
    {"ServerSplitByCrLf",
     {"import", "FILE"},
     std::string("{") + kHead + R"(,"ntp":{"server1":"host\r\nNTP1\r\nx"}})",
     "ntp.server1: expected a text of one line",
     false},
    {"NoVersion",
     {"import", "FILE"},
     R"({"format":"vantrel-settings","model":24})",
     "version: expected 1",
     false},
    {"TimeoutOutOfRange",
     {"import", "FILE"},
     std::string("{") + kHead + R"(,"ping":{"timeout":3600.1}})",
     "refused, nothing sent: ping.timeout: PINGタイムアウトは 0.1 - 3600 "
     "の範囲で設定してください。",
     true},
    {"IntervalOutOfRange",
     {"set", "ping.interval=0.09"},
     "",
     "refused, nothing sent: ping.interval: PING実行間隔は 0.1 - 3600 の範囲で設定してください。",
     true},
    {"BuzzerOutOfRange",
     {"set", "buzzer.DI2.seconds=180.1"},
     "",
     "refused, nothing sent: buzzer.DI2.seconds: ブザーの指定時間は 0.1 - 180 "
     "の範囲で設定してください。",
     true},
    {"OtherModel",
     {"import", "FILE"},
     R"({"format":"vantrel-settings","version":1,"model":27,"ntp":{"server1":"x"}})",
     "the file is for model 27, the unit is model 24",
     true},
    {"UnknownField", {"set", "ping.colour=1"}, "", "unknown field 'ping.colour'", false},
    {"TargetNotOnTheUnit",
     {"set", "ping.target=DO3"},
     "",
     "ping.target: expected one of 全DO, DO1, DO2",
     true},
};

// Numbers the rows in table order. A row inserted in the middle moves the addresses of those after
// it, which is harmless because nothing else refers to them.
std::vector<std::tuple<RefusalCase, int>> IndexedRefusals() {
  std::vector<std::tuple<RefusalCase, int>> cases;
  int i = 0;
  for (const RefusalCase& c : kRefusals) {
    cases.emplace_back(c, i++);
  }
  return cases;
}

// The generator makes the row's name the suffix of the test name. GoogleTest demands unique names
// there, made of letters, digits and underscores only, and the temporary folder is named after the
// same field.
INSTANTIATE_TEST_SUITE_P(Cli, CliRefusalTest, ::testing::ValuesIn(IndexedRefusals()),
                         [](const auto& testInfo) { return std::get<0>(testInfo.param).name; });

// The counterpart of the OtherModel row above: the same kind of mismatch, here 28 against 24, is
// refused with status 3 when --force is not given.
TEST(CliSettings, OtherModelIsWrittenWithForce) {
  const std::string address = "127.0.13.6";
  DevsimRunner device;
  ASSERT_TRUE(device.StartRecorded(address)) << device.failure();
  const std::string path = MakeTempFolder("force") + "/settings.json";
  WriteFileBytes(path, R"({"format":"vantrel-settings","version":1,"model":28,
    "buzzer":{"DI1":{"linked":false,"timed":false,"seconds":3},"DI4":{"linked":true,"timed":false,"seconds":3}},
    "ntp":{"server1":"forced.example"}})");
  const CliRun run = RunCli({"-a", address, "import", "--force", path});
  // A row the unit lacks is reported on standard error but leaves the status at 0, whereas a whole
  // group it does not report gives 7.
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("buzzer.DI4: the unit has no such row; not sent"), std::string::npos)
      << run.err;
  const std::vector<std::string> received = device.ReceivedTcp();
  ASSERT_EQ(received.size(), 3u);
  // DI1 from the file; DI2 as the unit reported it (linked for 2.5 s).
  EXPECT_EQ(received[1].rfind("BZ0M\r\n0\r\nBZ0S\r\n3000\r\nBZ1M\r\n2\r\nBZ1S\r\n2500\r\n", 0), 0u)
      << received[1];
  EXPECT_NE(received[1].find("NTP1\r\nforced.example\r\n"), std::string::npos);
}

// The simulator takes the write but keeps its old values, so the read-back returns what was there
// before.
TEST(CliSettings, ReadBackDifferenceIsReportedPerFieldWithStatusFour) {
  const std::string address = "127.0.13.7";
  DevsimRunner device;
  ASSERT_TRUE(device.StartRecorded(address, {"--ignore-writes"})) << device.failure();
  // The two fields belong to different groups and have different types, so the checks below cover
  // one line for each and both ways of printing a value.
  const CliRun run = RunCli({"-a", address, "set", "ping.timeout=2.5", "ntp.server3=n3"});
  EXPECT_EQ(run.status, 4) << run.err;
  // 1.5 is the timeout the simulator starts with. Numbers are printed bare, while texts are
  // quoted, so that the empty server3 still shows as "".
  EXPECT_NE(
      run.err.find(address + ": read-back differs: ping.timeout: expected 2.5, reads back 1.5"),
      std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("read-back differs: ntp.server3: expected \"n3\", reads back \"\""),
            std::string::npos)
      << run.err;
  EXPECT_EQ(device.ReceivedTcp().size(), 3u);  // read, write, read back
}

}  // namespace
}  // namespace vantrel::testing
