// The settings document in the test's own process: what a unit's settings
// read as, what a document puts into the block, and what it refuses. The
// tests beside it run the program against simulated units.
#include "cli/settings_document.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "model/apply_param.h"

namespace vantrel::cli {
namespace {

// A unit of model 24 as its parameter reply fills the block: rows DI1
// continuous, DI2 for 2.5 s, DO1 not linked; two PING hosts, action 1 and
// output DO2 (1 on the wire); two NTP servers, one a Shift-JIS name.
model::ParamBlock Model24() {
  // BZ0 to BZ4 stand for the buzzer rows in the order DI1, DI2, DO1, DO2, PINGエラー. M is 0 for not
  // linked, 1 for continuous and 2 for timed; S is in milliseconds and is kept for rows that are
  // not timed too. So BZ4M 2 with BZ4S 12300 reads as linked, timed, 12.3 seconds. PINGTO and
  // PINGCY are in milliseconds as well: 1500 reads as 1.5. The tests below spell out these values,
  // so a change here must be carried into them.
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"MODEL", "24"},
      {"BZ0M", "1"},
      {"BZ0S", "3000"},
      {"BZ1M", "2"},
      {"BZ1S", "2500"},
      {"BZ2M", "0"},
      {"BZ2S", "3000"},
      {"BZ3M", "1"},
      {"BZ3S", "3000"},
      {"BZ4M", "2"},
      {"BZ4S", "12300"},
      {"PING1", "192.168.0.1"},
      {"PING2", "gateway.example"},
      {"PING3", ""},
      {"PING4", ""},
      {"PINGTO", "1500"},
      {"PINGCY", "60000"},
      {"PINGNG", "3"},
      {"PINGAC", "1"},
      {"PINGDO", "1"},
      {"NTP1", "ntp.example"},
      {"NTP2", "\x93\xfa\x96\x7b"},  // 日本 in Shift-JIS
      {"NTP3", ""},
  };
  model::ParamBlock block;
  // One variable serves the whole run of ApplyParam calls, as for the lines of a single reply.
  int newOld = -1;
  for (const auto& [key, value] : pairs) {
    // EXPECT, not ASSERT: a fatal assertion needs a function that returns void. A refused pair is
    // reported with its key and the rest are still applied.
    EXPECT_TRUE(model::ApplyParam(block, newOld, key, value)) << key;
  }
  return block;
}

Json Parse(const std::string& text) {
  Json document;
  std::string error;
  // A text that does not parse marks the test as failed but does not stop it; the caller goes on
  // with whatever the document then holds.
  EXPECT_TRUE(ParseJsonText(text, &document, &error)) << error;
  return document;
}

ApplyOptions ForAUnit() {
  ApplyOptions options;
  // The character set that texts of a document are encoded into on their way to the block. With
  // CP932, 時計 arrives as the four bytes 8E 9E 8C 76.
  options.deviceCharset = "CP932";
  return options;
}

TEST(SettingsDocument, ReadsAUnitsSettingsInItsFixedOrder) {
  const Json document = ExportSettings(Model24(), "CP932");
  // Compared as text and not as Json, so that the order of the keys and the form of the numbers
  // count too: 60000 ms has to come out as 60.0, not 60.
  EXPECT_EQ(DumpJson(document),
            R"({"format":"vantrel-settings","version":1,"model":24,"series":"KV-401",)"
            R"("buzzer":{"DI1":{"linked":true,"timed":false,"seconds":3.0},)"
            R"("DI2":{"linked":true,"timed":true,"seconds":2.5},)"
            R"("DO1":{"linked":false,"timed":false,"seconds":3.0},)"
            R"("DO2":{"linked":true,"timed":false,"seconds":3.0},)"
            R"("PINGエラー":{"linked":true,"timed":true,"seconds":12.3}},)"
            R"("ping":{"host1":"192.168.0.1","host2":"gateway.example","host3":"","host4":"",)"
            R"("timeout":1.5,"interval":60.0,"errorCount":3,"action":1,"target":"DO2"},)"
            R"("ntp":{"server1":"ntp.example","server2":"日本","server3":""}})");
}

TEST(SettingsDocument, BytesThatDoNotDecodeAreWrittenInHexAndReadBackAsThem) {
  // 81 opens a two-byte character in Shift-JIS, but 7F cannot be its second byte, so the pair has
  // no text form. The hex object keeps both bytes exactly, where a replacement character would
  // lose them.
  EXPECT_EQ(DeviceTextJson("\x81\x7f", "CP932"), Parse(R"({"hex":"817F"})"));
  EXPECT_EQ(DeviceTextJson("\x93\xfa\x96\x7b", "CP932"), Json("日本"));

  model::ParamBlock block = Model24();
  const ApplyResult result =
      ApplySettingsDocument(Parse(R"({"format":"vantrel-settings","version":1,"model":24,)"
                                  R"("ntp":{"server1":{"hex":"817F"},"server3":"時計"}})"),
                            ForAUnit(), &block);
  // The block is looked at only after a document that was accepted; otherwise the checks below
  // would fail without telling the reason.
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(block.ntpServer[0], "\x81\x7f");
  EXPECT_EQ(block.ntpServer[1], "\x93\xfa\x96\x7b");  // not in the document: kept
  EXPECT_EQ(block.ntpServer[2], "\x8e\x9e\x8c\x76");  // 時計 in Shift-JIS
  // server1 and server3. The count is of fields named in the document, so the kept server2 is not
  // in it.
  EXPECT_EQ(result.fieldsPut, 2);
}

TEST(SettingsDocument, WritesEachFieldIntoTheBlockAndLeavesTheRestAsTheUnitHasIt) {
  model::ParamBlock block = Model24();
  const model::ParamBlock before = block;
  const ApplyResult result = ApplySettingsDocument(
      Parse(R"({"format":"vantrel-settings","version":1,"model":24,)"
            R"("buzzer":{"DO1":{"linked":true,"timed":true,"seconds":180}},)"
            R"("ping":{"host2":"10.1.2.3","timeout":2.5,"action":3,"target":"全DO"}})"),
      ForAUnit(), &block);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_TRUE(result.notes.empty());
  // Three fields of the DO1 row (linked, timed, seconds) and four of ping (host2, timeout, action,
  // target).
  EXPECT_EQ(result.fieldsPut, 7);
  EXPECT_EQ(result.fieldsLeftOut, 0);
  // Rows are held in the order of the BZ numbers, so index 2 is DO1.
  EXPECT_TRUE(block.linkRows[2].linked);
  EXPECT_TRUE(block.linkRows[2].timed);
  EXPECT_EQ(block.linkRows[2].secondsText, "180");  // as if typed into the edit
  EXPECT_EQ(block.pingHost[1], "10.1.2.3");
  // Seconds as text, although the unit's own reply gives this setting in milliseconds.
  EXPECT_EQ(block.pingTimeoutText, "2.5");
  EXPECT_EQ(block.pingAction, 3);
  EXPECT_EQ(block.pingTarget, 0);
  // Everything else as the unit reported it.
  model::ParamBlock rest = block;
  // Puts the old value back into each field the document named, so that one comparison covers all
  // others: a field written by mistake shows up as a difference. A field added to the document
  // above needs its line here as well.
  rest.linkRows[2] = before.linkRows[2];
  rest.pingHost[1] = before.pingHost[1];
  rest.pingTimeoutText = before.pingTimeoutText;
  rest.pingAction = before.pingAction;
  rest.pingTarget = before.pingTarget;
  EXPECT_EQ(rest, before);
}

TEST(SettingsDocument, AnAssignmentIsADocumentOfOneField) {
  Json document = Json::object();
  std::string error;
  ASSERT_TRUE(AddFieldAssignment("ping.timeout=2.5", &document, &error)) << error;
  // Added to the same document as the first assignment, which has to survive it.
  ASSERT_TRUE(AddFieldAssignment("buzzer.DI1.linked=false", &document, &error)) << error;
  // The dotted path becomes nested objects, and the value takes its JSON type: 2.5 is a number and
  // false a boolean, not texts. No format, version or model is added.
  EXPECT_EQ(document, Parse(R"({"ping":{"timeout":2.5},"buzzer":{"DI1":{"linked":false}}})"));

  // Two different refusals: a name that is no field, and an argument without an equals sign, even
  // though ping.timeout itself is a known field.
  EXPECT_FALSE(AddFieldAssignment("ping.colour=1", &document, &error));
  EXPECT_NE(error.find("unknown field 'ping.colour'"), std::string::npos) << error;
  EXPECT_FALSE(AddFieldAssignment("ping.timeout", &document, &error));
  EXPECT_NE(error.find("expected FIELD=VALUE"), std::string::npos) << error;
}

// One document that must be refused. The name becomes part of the test's name, and says is a piece
// of the expected message, not the whole of it.
struct Refusal {
  const char* name;
  std::string document;
  const char* says;
};

// Found by GoogleTest through the parameter's namespace, so it has to stay in the same one as
// Refusal. Without it a failure would print the raw bytes of the struct.
void PrintTo(const Refusal& c, std::ostream* os) {
  *os << c.name;
}

class SettingsDocumentRefusal : public ::testing::TestWithParam<Refusal> {};

// The members every acceptable document starts with, without the braces, so that a case can add
// one wrong member after them. The cases begin with a std::string because two character pointers
// cannot be added.
constexpr const char* kHead = R"("format":"vantrel-settings","version":1,"model":24)";

TEST_P(SettingsDocumentRefusal, SaysWhy) {
  const Refusal& c = GetParam();
  Json document;
  std::string error;
  if (!ParseJsonText(c.document, &document, &error)) {
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    return;
  }
  model::ParamBlock block = Model24();
  const ApplyResult result = ApplySettingsDocument(document, ForAUnit(), &block);
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.error.find(c.says), std::string::npos) << result.error;
}

// Messages name the full dotted path, so a wrong key inside ping is reported as 'ping.hosts'. In
// the raw strings \r\n is a JSON escape that the parser turns into a real line break; the device's
// protocol puts each key and value on its own line, so such a host would run on into the next key.
// The names made by the last argument must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Documents, SettingsDocumentRefusal,
    ::testing::Values(
        Refusal{"BadJson", "{\"format\":\n", "parse error at line 2"},
        Refusal{"NotAnObject", "[1]", "expected a JSON object"},
        Refusal{"UnknownKey", std::string("{") + kHead + R"(,"colour":1})", "unknown key 'colour'"},
        Refusal{"UnknownNestedKey", std::string("{") + kHead + R"(,"ping":{"hosts":[]}})",
                "unknown key 'ping.hosts'"},
        Refusal{"UnknownRow", std::string("{") + kHead + R"(,"buzzer":{"DI3":{}}})",
                "unknown key 'buzzer.DI3'"},
        Refusal{"WrongType", std::string("{") + kHead + R"(,"ping":{"timeout":"2.5"}})",
                "ping.timeout: expected a number of seconds"},
        Refusal{"NotABoolean", std::string("{") + kHead + R"(,"buzzer":{"DI1":{"linked":1}}})",
                "buzzer.DI1.linked: expected true or false"},
        Refusal{"HostOfTwoLines", std::string("{") + kHead + R"(,"ping":{"host1":"a\r\nPINGAC"}})",
                "ping.host1: expected a text of one line"},
        Refusal{"ServerSplitByCrLf",
                std::string("{") + kHead + R"(,"ntp":{"server1":"host\r\nNTP1\r\nx"}})",
                "ntp.server1: expected a text of one line"},
        Refusal{"NoVersion", R"({"format":"vantrel-settings","model":24})", "version: expected 1"},
        Refusal{"OtherFormat", R"({"format":"other","version":1,"model":24})",
                "format: expected \"vantrel-settings\""},
        Refusal{"OtherModel",
                R"({"format":"vantrel-settings","version":1,"model":27,"ntp":{"server1":"x"}})",
                "the file is for model 27, the unit is model 24"},
        Refusal{"ActionNotInTheList", std::string("{") + kHead + R"(,"ping":{"action":4}})",
                "ping.action: expected 0 (なし)"},
        Refusal{"TargetNotOnTheUnit", std::string("{") + kHead + R"(,"ping":{"target":"DO3"}})",
                "ping.target: expected one of 全DO, DO1, DO2"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace vantrel::cli
