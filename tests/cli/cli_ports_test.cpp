// vantrel-cli with units behind port forwards: HOST:PORT for the command
// protocol and --udp-port for the clock-set datagram, proved by what the
// simulated unit on those ports received; and the refusals of bad ports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_process.h"
#include "devsim_runner.h"
#include "free_ports.h"

namespace vantrel::testing {
namespace {

using Kind = ReceivedRequest::Kind;

// A simulated unit on a free TCP and UDP port of its own.
struct ForwardedUnit {
  // Start fills this in before it launches the simulator, and the tests build the "-a" address and
  // the --udp-port value from it, so read it only after Start has returned true.
  DevicePortPair ports;
  DevsimRunner device;

  // Takes the one pair asked for and hands both numbers to the simulator, so a test can give the
  // program the same ones. When no pair is free it returns false before anything is launched.
  bool Start(const std::string& host) {
    const std::vector<DevicePortPair> free = FreeDevicePorts(1);
    if (free.empty()) {
      return false;
    }
    ports = free.front();
    return device.StartRecorded(host, {"--port", std::to_string(ports.tcp), "--udp-port",
                                       std::to_string(ports.udp), "--clock", "0"});
  }
};

// Both ports differ from the fixed ones, so each entry in the recording vouches for one option:
// the three TCP requests for the port in the address, the datagram for --udp-port.
TEST(CliPorts, ShowAndClockSyncReachTheChosenPorts) {
  const std::string host = "127.0.13.20";
  ForwardedUnit unit;
  ASSERT_TRUE(unit.Start(host)) << unit.device.failure();
  const std::string address = host + ":" + std::to_string(unit.ports.tcp);

  const CliRun show = RunCli({"-a", address, "show"});
  EXPECT_EQ(show.status, 0) << show.err;
  const CliRun sync = RunCli({"-a", address, "--udp-port", std::to_string(unit.ports.udp), "clock",
                              "sync", "--offset", "0"});
  EXPECT_EQ(sync.status, 0) << sync.err;

  // RunCli returns only after its child has ended, so the recording holds the two runs one after
  // the other: index 0 belongs to show, 1 to 3 to the sync.
  const std::vector<ReceivedRequest> received = unit.device.Received();
  // show's GETPARAM; the sync's connect checks, the datagram, then the
  // read-back of the clock.
  ASSERT_EQ(received.size(), 4u) << ::testing::PrintToString(received);
  EXPECT_EQ(received[0], (ReceivedRequest{Kind::kTcp, "GETPARAM\r\n"}));
  EXPECT_EQ(received[1], (ReceivedRequest{Kind::kTcp, "GETPARAM\r\n"}));
  EXPECT_EQ(received[2].kind, Kind::kUdp);
  EXPECT_EQ(received[2].bytes.size(), 18u);
  // rfind with position 0 can match only at the very start, which makes this a prefix test. The 12
  // bytes after these six are left unchecked.
  EXPECT_EQ(received[2].bytes.rfind("KVTM20", 0), 0u) << received[2].bytes;
  EXPECT_EQ(received[3], (ReceivedRequest{Kind::kTcp, "TIME\r\nEND\r\n\r\n"}));
}

// Without a port the unit's own ports are used: nothing of this unit
// listens there.
TEST(CliPorts, WithoutPortsTheDevicesOwnAreUsed) {
  const std::string host = "127.0.13.21";
  ForwardedUnit unit;
  ASSERT_TRUE(unit.Start(host)) << unit.device.failure();

  // The simulator is up on this same host, but on its own free port. The refusal therefore shows
  // that an address without a port leads to 9998, not that the host is down.
  const CliRun show = RunCli({"-a", host, "show"});
  EXPECT_EQ(show.status, 13) << show.err;
  EXPECT_NE(show.err.find("(nothing listens on port 9998)"), std::string::npos) << show.err;

  // The datagram goes to UDP 30718, which the unit does not take: its clock
  // stays where it was, and the read-back says so.
  const CliRun sync =
      RunCli({"-a", host + ":" + std::to_string(unit.ports.tcp), "clock", "sync", "--offset", "0"});
  // The same status that "set" ends with in cli_settings_test.cpp when the values read back differ
  // from those written.
  EXPECT_EQ(sync.status, 4) << sync.err;
  // The failed show left no entry here. The two TCP requests are the sync's connect check and its
  // read-back, and the absence of a kUdp entry proves that the datagram went to another port.
  EXPECT_EQ(unit.device.Received(),
            (std::vector<ReceivedRequest>{{Kind::kTcp, "GETPARAM\r\n"},
                                          {Kind::kTcp, "TIME\r\nEND\r\n\r\n"}}));
}

TEST(CliPorts, ARefusedConnectNamesThePortGiven) {
  // A port nothing listens on.
  const std::vector<DevicePortPair> free = FreeDevicePorts(1);
  // An ASSERT, because front() on an empty vector in the next step would be undefined behaviour.
  ASSERT_EQ(free.size(), 1u);
  const std::string port = std::to_string(free.front().tcp);
  const CliRun run = RunCli({"-a", "127.0.13.22:" + port, "show"});
  EXPECT_EQ(run.status, 13) << run.err;
  // The expected text is built from the port passed in, so a message that named the fixed 9998
  // regardless would fail here.
  EXPECT_NE(run.err.find("(nothing listens on port " + port + ")"), std::string::npos) << run.err;
}

// One bad command line and the complete error text it must give. The test appends the command
// itself, so a row holds options only.
struct BadPortCase {
  const char* name;
  std::vector<std::string> args;  // before the command
  // Compared as a whole, final newline included, so any additional message on standard error fails
  // the case.
  const char* err;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadPortCase. Without it a failure would show the parameter as raw bytes.
void PrintTo(const BadPortCase& c, std::ostream* os) {
  *os << c.name;
}

class CliBadPortTest : public ::testing::TestWithParam<BadPortCase> {};

// Refused before any unit is contacted, with the status of bad usage.
TEST_P(CliBadPortTest, IsAUsageError) {
  const BadPortCase& c = GetParam();
  // A copy, since the parameter is const and shared with the framework, and the command still has
  // to be appended.
  std::vector<std::string> args = c.args;
  args.push_back("show");
  const CliRun run = RunCli(args);
  // No test in this file starts a simulator on the addresses used by the rows, so a run that went
  // on to connect would not end with 2.
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_EQ(run.err, c.err);
  EXPECT_EQ(run.out, "");
}

// 0 and 65536 are the nearest values outside 1 to 65535. The twenty-digit port exceeds 64 bits and
// must still be called out of range, while '+80' is no number, although strtol would take it. In
// SecondAddressBad the first address is good, so the whole list is checked before the first unit
// is tried.
INSTANTIATE_TEST_SUITE_P(
    Ports, CliBadPortTest,
    ::testing::Values(
        BadPortCase{"AddressPortZero",
                    {"-a", "127.0.13.23:0"},
                    "vantrel-cli: unit address '127.0.13.23:0': the port 0 is out of range (1 "
                    "to 65535)\n"},
        BadPortCase{"AddressPortTooLarge",
                    {"-a", "127.0.13.23:65536"},
                    "vantrel-cli: unit address '127.0.13.23:65536': the port 65536 is out of "
                    "range (1 to 65535)\n"},
        BadPortCase{"AddressPortBeyondAnyInteger",
                    {"-a", "127.0.13.23:99999999999999999999"},
                    "vantrel-cli: unit address '127.0.13.23:99999999999999999999': the port "
                    "99999999999999999999 is out of range (1 to 65535)\n"},
        BadPortCase{"AddressPortNotANumber",
                    {"-a", "127.0.13.23:99x"},
                    "vantrel-cli: unit address '127.0.13.23:99x': the port '99x' is not a "
                    "number\n"},
        BadPortCase{"AddressPortSigned",
                    {"-a", "127.0.13.23:+80"},
                    "vantrel-cli: unit address '127.0.13.23:+80': the port '+80' is not a "
                    "number\n"},
        BadPortCase{"AddressPortEmpty",
                    {"-a", "127.0.13.23:"},
                    "vantrel-cli: unit address '127.0.13.23:': the port is empty\n"},
        BadPortCase{"AddressHostEmpty",
                    {"-a", ":9998"},
                    "vantrel-cli: unit address ':9998': no host before the port\n"},
        BadPortCase{"SecondAddressBad",
                    {"-a", "127.0.13.23:9998", "-a", "127.0.13.24:x"},
                    "vantrel-cli: unit address '127.0.13.24:x': the port 'x' is not a number\n"},
        BadPortCase{"UdpPortZero",
                    {"-a", "127.0.13.23", "--udp-port", "0"},
                    "vantrel-cli: --udp-port: the port 0 is out of range (1 to 65535)\n"},
        BadPortCase{"UdpPortTooLarge",
                    {"-a", "127.0.13.23", "--udp-port", "65536"},
                    "vantrel-cli: --udp-port: the port 65536 is out of range (1 to 65535)\n"},
        BadPortCase{"UdpPortNotANumber",
                    {"-a", "127.0.13.23", "--udp-port", "clock"},
                    "vantrel-cli: --udp-port: the port 'clock' is not a number\n"},
        BadPortCase{"UdpPortEmpty",
                    {"-a", "127.0.13.23", "--udp-port", ""},
                    "vantrel-cli: --udp-port: the port is empty\n"}));

TEST(CliPorts, ABadPortInTheHostsFileIsAUsageError) {
  const std::string hosts = MakeTempFolder("bad-port-hosts") + "/hosts";
  // The first line is valid and only the second is wrong. The expected message quotes the address
  // without "# forwarded", so the remark is cut off before the port is checked.
  WriteFileBytes(hosts, "127.0.13.23:9998\n127.0.13.24:70000  # forwarded\n");
  const CliRun run = RunCli({"--hosts", hosts, "show"});
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_EQ(run.err,
            "vantrel-cli: unit address '127.0.13.24:70000': the port 70000 is out of range (1 to "
            "65535)\n");
}

}  // namespace
}  // namespace vantrel::testing
