// The simulated device's answers to each request, over real loopback sockets.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "device_client.h"
#include "devsim_runner.h"

namespace vantrel::testing {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;
// Seven bytes: the line END and an empty line. Because the empty line is part of the mark, a
// setting whose value is END does not match it, as another key follows that value.
constexpr const char* kParamEnd = "END\r\n\r\n";

// The pairs of a GETPARAM reply; fails the test when the reply is not pairs
// of CR LF lines followed by the end mark, with nothing after it.
Pairs ParamPairs(const std::string& reply) {
  Pairs pairs;
  // The checks here are EXPECT and not ASSERT because a gtest ASSERT returns without a value,
  // which a function returning Pairs cannot do. A reply without the mark is therefore still
  // parsed: substr with npos takes it whole.
  const std::size_t end = reply.find(kParamEnd);
  EXPECT_NE(end, std::string::npos) << reply;
  EXPECT_EQ(end + 7, reply.size()) << "bytes after the end mark: " << reply;
  // The body keeps the CR LF of its last value, so the loop ends exactly at its size. For
  // "LOGMAX\r\n40\r\n", keyEnd is 6, valueEnd is 10 and pos becomes 12, the length of the body.
  const std::string body = reply.substr(0, end);
  std::size_t pos = 0;
  while (pos < body.size()) {
    const std::size_t keyEnd = body.find("\r\n", pos);
    // With no key line found, npos is passed on and not searched from: npos + 2 would wrap round
    // to 1 and find a line end near the start again.
    const std::size_t valueEnd =
        keyEnd == std::string::npos ? keyEnd : body.find("\r\n", keyEnd + 2);
    if (valueEnd == std::string::npos) {
      ADD_FAILURE() << "odd line at " << pos << " in " << reply;
      break;
    }
    // An empty value is a pair like the others: valueEnd then equals keyEnd + 2 and the length
    // comes out as 0.
    pairs.emplace_back(body.substr(pos, keyEnd - pos),
                       body.substr(keyEnd + 2, valueEnd - keyEnd - 2));
    pos = valueEnd + 2;
  }
  return pairs;
}

// Keeps order and duplicates, so comparing the result with a list also catches a key that is moved
// or repeated.
std::vector<std::string> KeysOf(const Pairs& pairs) {
  std::vector<std::string> keys;
  for (const auto& pair : pairs) {
    keys.push_back(pair.first);
  }
  return keys;
}

// Appends the groups in one fixed order, buzzer rows, then ping, then NTP, whatever order --groups
// named them in. The head is taken by value because it is extended and returned. With rows 2 the
// buzzer part is BZ0M, BZ0S, BZ1M, BZ1S; with rows 0 it is left out.
std::vector<std::string> ExpectedKeys(std::vector<std::string> head, int rows, bool ping,
                                      bool ntp) {
  for (int i = 0; i < rows; ++i) {
    head.push_back("BZ" + std::to_string(i) + "M");
    head.push_back("BZ" + std::to_string(i) + "S");
  }
  if (ping) {
    for (const char* key :
         {"PING1", "PING2", "PING3", "PING4", "PINGTO", "PINGCY", "PINGNG", "PINGAC", "PINGDO"}) {
      head.push_back(key);
    }
  }
  if (ntp) {
    for (const char* key : {"NTP1", "NTP2", "NTP3"}) {
      head.push_back(key);
    }
  }
  return head;
}

// Returns the first match. The text "<absent>" keeps a missing key apart from one reported with an
// empty value, which the Defaults case expects for PING3 and NTP3.
std::string ValueOf(const Pairs& pairs, const std::string& key) {
  for (const auto& pair : pairs) {
    if (pair.first == key) {
      return pair.second;
    }
  }
  return "<absent>";
}

// --- GETPARAM: keys and order for a chosen model, groups and NEWOLD ---

struct ParamShapeCase {
  const char* name;
  // Differs from case to case, so simulators running at the same time do not compete for one
  // address and port.
  const char* address;
  std::vector<std::string> args;
  // The complete key list in reply order; an extra, missing or moved key fails the case.
  std::vector<std::string> keys;
  // Only the values worth pinning down; keys left out here are checked for presence and order but
  // not for their value.
  std::map<std::string, std::string> values;
};

void PrintTo(const ParamShapeCase& c, std::ostream* os) {
  *os << c.name;
}

class ParamShapeTest : public ::testing::TestWithParam<ParamShapeCase> {};

TEST_P(ParamShapeTest, ReportsTheKeysInOrderWithTheirValues) {
  const ParamShapeCase& c = GetParam();
  DevsimRunner device;
  ASSERT_TRUE(device.Start(c.address, c.args)) << device.failure();

  const ClientReply reply = Exchange(c.address, "GETPARAM\r\n");
  // Stops here on a receive error, so that a broken exchange is not reported as a badly formed
  // list of pairs.
  ASSERT_EQ(reply.receiveError, 0);
  const Pairs pairs = ParamPairs(reply.data);
  EXPECT_EQ(KeysOf(pairs), c.keys);
  for (const auto& [key, value] : c.values) {
    EXPECT_EQ(ValueOf(pairs, key), value) << key;
  }
}

// NoGroupsNoNewOld gives --groups twice: the later value counts.
INSTANTIATE_TEST_SUITE_P(
    Devsim, ParamShapeTest,
    ::testing::Values(ParamShapeCase{"Defaults",
                                     "127.0.0.160",
                                     {},
                                     ExpectedKeys({"LOGMAX", "MODEL", "NEWOLD"}, 5, true, true),
                                     {{"LOGMAX", "40"},
                                      {"MODEL", "24"},
                                      {"NEWOLD", "1"},
                                      {"BZ0M", "1"},
                                      {"BZ0S", "3000"},
                                      {"BZ1M", "2"},
                                      {"BZ1S", "2500"},
                                      {"BZ2M", "0"},
                                      {"PING3", ""},
                                      {"PINGTO", "1500"},
                                      {"PINGDO", "99"},
                                      {"NTP3", ""}}},
                      ParamShapeCase{"SevenInputsBuzzerOnly",
                                     "127.0.0.161",
                                     {"--model", "2", "--groups", "buzzer", "--log-records", "7"},
                                     ExpectedKeys({"LOGMAX", "MODEL", "NEWOLD"}, 7, false, false),
                                     {{"LOGMAX", "7"}, {"MODEL", "2"}}},
                      ParamShapeCase{"NoGroupsNoNewOld",
                                     "127.0.0.162",
                                     {"--groups", "ping", "--groups", "none", "--newold", "none"},
                                     {"LOGMAX", "MODEL"},
                                     {}},
                      ParamShapeCase{
                          "UnknownModelInBasicMode",
                          "127.0.0.163",
                          {"--model", "48", "--newold", "0", "--groups", "ntp,buzzer,ping"},
                          ExpectedKeys({"LOGMAX", "MODEL", "NEWOLD"}, 0, true, true),
                          {{"MODEL", "48"}, {"NEWOLD", "0"}}}),
    [](const ::testing::TestParamInfo<ParamShapeCase>& testInfo) { return testInfo.param.name; });

// --- Settings write ---

TEST(DevsimSettingsWrite, StoresTheValuesOfItsOwnKeysExactlyAsReceived) {
  const char* address = "127.0.0.164";
  DevsimRunner device;
  ASSERT_TRUE(device.Start(address)) << device.failure();
  // The baseline has to be read before the write: it supplies the values of the settings that the
  // write leaves alone.
  Pairs expected = ParamPairs(Exchange(address, "GETPARAM\r\n").data);

  // The values probe exact storage: spaces at both ends, an empty value, and END as the value of
  // PING4, which must not be taken for the end of the request. MODEL, LOGMAX and NOSUCHKEY are
  // keys the write must not change or add.
  const Pairs written = {
      {"BZ0M", "2"},     {"BZ0S", "12300"},  {"PING1", " 10.0.0.9 "},  {"PING4", "END"},
      {"PINGDO", "0"},   {"NTP1", ""},       {"NTP3", "ntp3.example"}, {"MODEL", "5"},
      {"LOGMAX", "999"}, {"NOSUCHKEY", "x"},
  };
  std::string request;
  for (const auto& [key, value] : written) {
    request += key + "\r\n" + value + "\r\n";
  }
  request += "NORESET\r\nEND\r\n";

  // Sent in two pieces with a pause: the device must wait for the line END.
  DeviceConnection connection(address);
  ASSERT_TRUE(connection.connected());
  // The request is 143 bytes, so the first piece has 71. It already holds PING4's value END and
  // stops between the CR and the LF of NTP1's empty value, so the device must also join a line end
  // that arrives in two parts. Changing the written pairs moves this split.
  const std::size_t half = request.size() / 2;
  ASSERT_TRUE(connection.Send(request.substr(0, half)));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(connection.Send(request.substr(half)));
  EXPECT_EQ(connection.ReadToEnd().data, "OK\r\n");

  // Only the settings change; MODEL, LOGMAX and unknown keys stay as they were.
  for (auto& [key, value] : expected) {
    for (const auto& [writtenKey, writtenValue] : written) {
      if (key == writtenKey && key != "MODEL" && key != "LOGMAX") {
        value = writtenValue;
      }
    }
  }
  // Compares whole lists, so a changed order, an added NOSUCHKEY or a change to an unwritten
  // setting fails too.
  EXPECT_EQ(ParamPairs(Exchange(address, "GETPARAM\r\n").data), expected);
}

TEST(DevsimSettingOption, StartsWithTheGivenBytes) {
  // A later --setting of the same key wins; a key the device does not
  // report is added after its settings (and reports its group).
  const char* address = "127.0.18.21";
  DevsimRunner device;
  ASSERT_TRUE(device.Start(
      address, {"--groups", "ntp", "--setting", "NTP1=a\\\\b", "--setting", "NTP2=\\x93\\x64",
                "--setting", "PINGAC=9", "--setting", "NTP2=x\\x0Dy"}))
      << device.failure();
  // Compared as raw bytes to show how the escapes are decoded: a doubled backslash becomes one,
  // and \x0D becomes a single CR inside NTP2's value, which ends no line because no LF follows it.
  EXPECT_EQ(Exchange(address, "GETPARAM\r\n").data,
            "LOGMAX\r\n40\r\nMODEL\r\n24\r\nNEWOLD\r\n1\r\n"
            "NTP1\r\na\\b\r\nNTP2\r\nx\ry\r\nNTP3\r\n\r\nPINGAC\r\n9\r\nEND\r\n\r\n");
}

// --- TIME and the clock-set datagram ---

// The TIME value, or -1 when the reply is not "TIME\r\n<digits>\r\nEND\r\n".
std::int64_t TimeValue(const std::string& reply) {
  const std::string prefix = "TIME\r\n";
  const std::string suffix = "\r\nEND\r\n";
  // The size check comes first because prefix and suffix can overlap: "TIME\r\nEND\r\n" starts
  // with one and ends with the other by sharing a CR LF, yet has no digits. It also keeps the
  // subtractions below from wrapping.
  if (reply.size() <= prefix.size() + suffix.size() || reply.rfind(prefix, 0) != 0 ||
      reply.compare(reply.size() - suffix.size(), suffix.size(), suffix) != 0) {
    return -1;
  }
  const std::string digits =
      reply.substr(prefix.size(), reply.size() - prefix.size() - suffix.size());
  if (digits.find_first_not_of("0123456789") != std::string::npos) {
    return -1;
  }
  return std::stoll(digits);
}

// An upper bound on the whole seconds passed: the cast drops the fraction and the added one makes
// up for it, so 0.4 s gives 1 and 2.9 s gives 3.
std::int64_t SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start)
             .count() +
         1;
}

TEST(DevsimTime, AnswersAtEndWithoutWaitingForTheEmptyLine) {
  const char* address = "127.0.0.165";
  // Taken before the simulator starts, so the upper bounds below cover its start-up time as well.
  const auto started = std::chrono::steady_clock::now();
  DevsimRunner device;
  ASSERT_TRUE(device.Start(address, {"--clock", "1000"})) << device.failure();

  // The reply comes before the empty line that ends TIME's request is sent.
  DeviceConnection connection(address);
  ASSERT_TRUE(connection.Send("TIME\r\nEND\r\n"));
  const std::int64_t first = TimeValue(connection.ReadToEnd().data);
  EXPECT_GE(first, 1000);
  EXPECT_LE(first, 1000 + SecondsSince(started));

  const std::int64_t second = TimeValue(Exchange(address, "TIME\r\nEND\r\n\r\n").data);
  EXPECT_GE(second, first);
  EXPECT_LE(second, 1000 + SecondsSince(started));
}

TEST(DevsimClockSet, ValidDatagramsSetTheClockAndMalformedOnesChangeNothing) {
  const char* address = "127.0.0.166";
  DevsimRunner device;
  ASSERT_TRUE(device.Start(address, {"--clock", "1000"})) << device.failure();
  auto started = std::chrono::steady_clock::now();

  const char* malformed[] = {
      "KVTM",                 // no time text
      "KVTM2024050112000x",   // a letter among the digits
      "KVTM20241301120000",   // month 13
      "KVTM20230229000000",   // 2023 has no 29 February
      "KVTM20240501240000",   // hour 24
      "XXTM20240501120000",   // wrong keyword
      "KVTM19991231235959",   // before the device epoch
      "KVTM21360207062816",   // one second past the last DeviceTime
      "KVTM202405011200000",  // 19 bytes
  };
  for (const char* payload : malformed) {
    ASSERT_TRUE(SendClockDatagram(address, payload));
    // A datagram has no reply, so the refusal on stderr, which quotes the payload, shows that it
    // was handled. Without this wait the TIME request below could overtake the datagrams and prove
    // nothing.
    EXPECT_TRUE(device.WaitForStderr("(\"" + std::string(payload) + "\")")) << payload;
  }
  const std::int64_t unchanged = TimeValue(Exchange(address, "TIME\r\nEND\r\n\r\n").data);
  EXPECT_GE(unchanged, 1000);
  EXPECT_LE(unchanged, 1000 + SecondsSince(started));
  EXPECT_EQ(device.Stdout().find("clock set"), std::string::npos);

  struct Valid {
    const char* payload;
    const char* shown;
    // Seconds since 2000/01/01 00:00:00. The last row is 2^32 - 1, the largest value 32 bits hold.
    std::int64_t deviceTime;
  };
  const Valid valid[] = {
      {"KVTM20240501120000", "2024/05/01 12:00:00", 767880000},
      {"KVTM20000101000000", "2000/01/01 00:00:00", 0},
      {"KVTM20240229235959", "2024/02/29 23:59:59", 762566399},
      {"KVTM21360207062815", "2136/02/07 06:28:15", 4294967295},
  };
  for (const Valid& v : valid) {
    started = std::chrono::steady_clock::now();
    ASSERT_TRUE(SendClockDatagram(address, v.payload));
    // The datagram and the TIME request travel on different sockets, so their order is only
    // certain once the simulator has reported the new time.
    ASSERT_TRUE(device.WaitForStdout("clock set to " + std::string(v.shown))) << device.Stdout();
    const std::int64_t now = TimeValue(Exchange(address, "TIME\r\nEND\r\n\r\n").data);
    // The clock runs on and wraps modulo 2^32 past the last DeviceTime.
    const std::int64_t elapsed =
        (now - v.deviceTime + (std::int64_t{1} << 32)) % (std::int64_t{1} << 32);
    EXPECT_LE(elapsed, SecondsSince(started)) << v.payload << " gave " << now;
  }
}

// --- Event log ---

std::string RecordLine(std::int64_t index) {
  // Must match the simulator's generated log byte for byte: records 60 seconds apart, with five
  // texts in rotation. Index 7 gives 765245220 and "PING1 NG". One text has bytes above 0x7f and
  // one has a comma of its own. The index must not be negative, since it selects the text.
  static const char* kTexts[] = {"DI1 ON", "DO2 OFF", "PING1 NG", "\xe9\x9b\xbb\xe6\xba\x90ON",
                                 "alarm, DO2"};
  return std::to_string(765244800 + 60 * index) + "," + kTexts[index % 5] + "\r\n";
}

// The range is half open, so first equal to end gives just the LOGGET and END lines.
std::string LogReply(std::int64_t first, std::int64_t end) {
  std::string reply = "LOGGET\r\n";
  for (std::int64_t i = first; i < end; ++i) {
    reply += RecordLine(i);
  }
  return reply + "END\r\n";
}

TEST(DevsimLog, LogGetHoldsTheRangeToTheLogAndLogDelEmptiesIt) {
  const char* address = "127.0.0.167";
  DevsimRunner device;
  ASSERT_TRUE(device.Start(address, {"--log-records", "10"})) << device.failure();

  struct Range {
    const char* argument;
    std::int64_t first;
    std::int64_t end;
  };
  // The argument is a start and a count, cut to the ten records: "8,5" would reach 13 and stops at
  // 10, while "-2,4" covers -2 to 2 and keeps 0 and 1. In "5,2147483647" the sum passes the signed
  // 32-bit maximum and must still give records 5 to 9.
  const Range ranges[] = {
      {"0,3", 0, 3},           {"8,5", 8, 10}, {"-2,4", 0, 2},  {"10,1", 0, 0},
      {"0,0", 0, 0},           {"3,-1", 0, 0}, {"0,10", 0, 10}, {"2147483647,2147483647", 0, 0},
      {"5,2147483647", 5, 10},
  };
  for (const Range& r : ranges) {
    const std::string request = "LOGGET\r\n" + std::string(r.argument) + "\r\nEND\r\n\r\n";
    EXPECT_EQ(Exchange(address, request).data, LogReply(r.first, r.end)) << r.argument;
  }

  EXPECT_EQ(Exchange(address, "LOGDEL\r\nEND\r\n").data, "OK\r\n");
  EXPECT_EQ(Exchange(address, "LOGGET\r\n0,10\r\nEND\r\n\r\n").data, "LOGGET\r\nEND\r\n");
  // LOGMAX follows the records held: it drops from the 10 given at the start to 0.
  EXPECT_EQ(ValueOf(ParamPairs(Exchange(address, "GETPARAM\r\n").data), "LOGMAX"), "0");
}

TEST(DevsimLog, AMillionRecordsArriveWhole) {
  const char* address = "127.0.0.168";
  DevsimRunner device;
  ASSERT_TRUE(device.Start(address, {"--log-records", "1000000"})) << device.failure();

  const std::string reply = Exchange(address, "LOGGET\r\n0,1000000\r\nEND\r\n\r\n", 10000).data;
  // An ASSERT, because the tail check below subtracts from the reply's size and would wrap on a
  // short reply.
  ASSERT_GT(reply.size(), 1000000u);
  // The 8 is the length of "LOGGET\r\n".
  EXPECT_EQ(reply.substr(0, 8 + RecordLine(0).size()), "LOGGET\r\n" + RecordLine(0));
  const std::string tail = RecordLine(999999) + "END\r\n";
  EXPECT_EQ(reply.substr(reply.size() - tail.size()), tail);
  std::size_t lines = 0;
  for (std::size_t p = reply.find("\r\n"); p != std::string::npos; p = reply.find("\r\n", p + 2)) {
    ++lines;
  }
  // One line for each record, plus the LOGGET and END lines. Together with the checks of both
  // ends, this shows a lost or doubled record without building a second reply of full size.
  EXPECT_EQ(lines, 1000000u + 2);
}

TEST(DevsimBuzzer, BzTestAnswersOkAndReportsTheDuration) {
  const char* address = "127.0.0.169";
  DevsimRunner device;
  ASSERT_TRUE(device.Start(address)) << device.failure();
  EXPECT_EQ(Exchange(address, "BZTEST\r\n1000\r\nEND\r\n").data, "OK\r\n");
  // The OK reply does not show which duration was read; only the simulator's output does, and it
  // is waited for because it need not be there when the reply arrives.
  EXPECT_TRUE(device.WaitForStdout("buzzer 1000 ms\n")) << device.Stdout();
}

}  // namespace
}  // namespace vantrel::testing
