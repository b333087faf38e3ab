// The simulator as a process: its options, its exit statuses, its stop.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "device_client.h"
#include "devsim_runner.h"
#include "platform/socket.h"

namespace vantrel::testing {
namespace {

struct BadOptionCase {
  std::vector<std::string> args;
  const char* mention;  // what the error line must name
};

void PrintTo(const BadOptionCase& c, std::ostream* os) {
  for (const std::string& arg : c.args) {
    *os << arg << ' ';
  }
}

class BadOptionTest : public ::testing::TestWithParam<BadOptionCase> {};

TEST_P(BadOptionTest, ExitsWithStatusTwoAndSaysWhy) {
  DevsimRunner device;
  EXPECT_EQ(device.RunToExit(GetParam().args), 2) << device.failure();
  const std::string err = device.Stderr();
  EXPECT_NE(err.find("vantrel-devsim: "), std::string::npos) << err;
  EXPECT_NE(err.find(GetParam().mention), std::string::npos) << err;
  EXPECT_EQ(device.Stdout(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Devsim, BadOptionTest,
    ::testing::Values(BadOptionCase{{"--bogus"}, "unknown option '--bogus'"},
                      BadOptionCase{{"--model", "24x"}, "--model"},
                      BadOptionCase{{"--model"}, "--model needs a value"},
                      BadOptionCase{{"--address", "127.0.0.300"}, "--address"},
                      BadOptionCase{{"--groups", "buzzer,alarm"}, "--groups"},
                      BadOptionCase{{"--newold", "yes"}, "--newold"},
                      BadOptionCase{{"--clock", "4294967296"}, "--clock"},
                      BadOptionCase{{"--log-records", "-1"}, "--log-records"},
                      BadOptionCase{{"--fault", "slow"}, "--fault"},
                      BadOptionCase{{"--fault-on", "time"}, "--fault-on"},
                      BadOptionCase{{"--chunk", "0"}, "--chunk"},
                      BadOptionCase{{"--chunk-delay", "5", "--trickle", "5"}, "not both"},
                      BadOptionCase{{"--max-connections", "0"}, "--max-connections"},
                      BadOptionCase{{"--idle-timeout", "-1"}, "--idle-timeout"},
                      BadOptionCase{{"--send-timeout", "1s"}, "--send-timeout"},
                      BadOptionCase{{"--setting", "PING1"}, "--setting"},
                      BadOptionCase{{"--setting", "=x"}, "--setting"},
                      BadOptionCase{{"--setting", "PING1=\\x9"}, "--setting"},
                      BadOptionCase{{"--setting", "PING1=a\\qb"}, "--setting"},
                      BadOptionCase{{"--record="}, "--record"},
                      BadOptionCase{{"--model", "27", "--model"}, "--model needs a value"},
                      BadOptionCase{{"--ignore-writes=yes"}, "ignore-writes"},
                      BadOptionCase{{"stray"}, "unknown option 'stray'"},
                      BadOptionCase{{"--help", "--bogus"}, "unknown option '--bogus'"},
                      BadOptionCase{{"--version", "--bogus"}, "unknown option '--bogus'"},
                      BadOptionCase{{"--port", "0"}, "--port"},
                      BadOptionCase{{"--udp-port", "65536"}, "--udp-port"}));

TEST(DevsimProcess, HelpPrintsUsageAndExitsZero) {
  DevsimRunner device;
  EXPECT_EQ(device.RunToExit({"--help"}), 0);
  EXPECT_EQ(device.Stdout().rfind("Usage: vantrel-devsim", 0), 0u) << device.Stdout();
  EXPECT_NE(device.Stdout().find("--fault-on"), std::string::npos);
}

TEST(DevsimProcess, VersionPrintsTheVersionAndTheLicenceAndExitsZero) {
  DevsimRunner device;
  EXPECT_EQ(device.RunToExit({"--port", "9", "--version"}), 0) << device.failure();
  EXPECT_EQ(device.Stdout(),
            "vantrel-devsim 1.0.0.0\n"
            "Licensed under the Apache License, Version 2.0.\n");
  EXPECT_EQ(device.Stderr(), "");
  // With --help as well, the help is the answer.
  EXPECT_EQ(device.RunToExit({"--version", "--help"}), 0) << device.failure();
  EXPECT_EQ(device.Stdout().rfind("Usage: vantrel-devsim", 0), 0u) << device.Stdout();
}

// Ports other than the unit's, for tests and tunnels: the request and the
// datagram go to the ports given, and the unit's own ports stay free.
TEST(DevsimProcess, ServesOnThePortsItIsGiven) {
  const char* address = "127.0.0.190";
  DevsimRunner device;
  ASSERT_TRUE(device.StartRecorded(address, {"--port", "19998", "--udp-port=20718"}))
      << device.failure();
  EXPECT_NE(device.Stdout().find("vantrel-devsim: listening on 127.0.0.190:19998 (udp 20718)\n"),
            std::string::npos)
      << device.Stdout();

  DeviceConnection connection(address, 5000, 19998);
  ASSERT_TRUE(connection.connected());
  ASSERT_TRUE(connection.Send("LOGDEL\r\nEND\r\n"));
  EXPECT_EQ(connection.ReadToEnd().data, "OK\r\n");
  ASSERT_TRUE(SendClockDatagram(address, "KVTM20240102030405", 20718));
  ASSERT_TRUE(device.WaitForStdout("clock set to"));
  EXPECT_NE(Exchange(address, "LOGDEL\r\nEND\r\n").connectError, 0);

  using Kind = ReceivedRequest::Kind;
  const std::vector<ReceivedRequest> expected = {{Kind::kTcp, "LOGDEL\r\nEND\r\n"},
                                                 {Kind::kUdp, "KVTM20240102030405"}};
  EXPECT_EQ(device.Received(), expected);
}

enum class Held { kNothing, kTcpListener, kUdpSocket };

// A socket of the test's own that holds the port the simulator needs.
platform::SocketHandle HoldPort(Held held, const char* address, int port) {
  std::uint32_t local = 0;
  platform::ParseDottedIPv4(address, &local);
  const auto localPort = static_cast<std::uint16_t>(port);
  int error = 0;
  return held == Held::kTcpListener ? platform::OpenTcpListener(local, localPort, 1, &error)
                                    : platform::OpenUdpSocket(local, localPort, &error);
}

struct BindCase {
  const char* name;
  const char* address;
  Held held;
  int heldPort;
  const char* message;
};

void PrintTo(const BindCase& c, std::ostream* os) {
  *os << c.name;
}

class BindFailureTest : public ::testing::TestWithParam<BindCase> {};

TEST_P(BindFailureTest, ExitsWithStatusOneNamingTheSocketAndTheReason) {
  const BindCase& c = GetParam();
  platform::SocketHandle held = platform::kInvalidSocket;
  if (c.held != Held::kNothing) {
    held = HoldPort(c.held, c.address, c.heldPort);
    ASSERT_NE(held, platform::kInvalidSocket);
  }
  DevsimRunner device;
  EXPECT_FALSE(device.Start(c.address));
  EXPECT_EQ(device.exitStatus(), 1) << device.failure();
  EXPECT_NE(device.Stderr().find(c.message), std::string::npos) << device.Stderr();
  platform::CloseSocket(held);
}

INSTANTIATE_TEST_SUITE_P(
    Devsim, BindFailureTest,
    ::testing::Values(
        BindCase{"AddressNotOnThisMachine", "192.0.2.254", Held::kNothing, 0,
                 "vantrel-devsim: cannot bind TCP 192.0.2.254:9998: Cannot assign requested "
                 "address"},
        BindCase{"CommandPortTaken", "127.0.0.177", Held::kTcpListener, 9998,
                 "vantrel-devsim: cannot bind TCP 127.0.0.177:9998: Address already in use"},
        BindCase{"ClockSetPortTaken", "127.0.0.178", Held::kUdpSocket, 30718,
                 "vantrel-devsim: cannot bind UDP 127.0.0.178:30718: Address already in use"}),
    [](const ::testing::TestParamInfo<BindCase>& testInfo) { return testInfo.param.name; });

// SIGTERM on POSIX; on Windows the stop event, which the console events share.
TEST(DevsimProcess, StopRequestEndsAnIdleSimulatorWithStatusZero) {
  const char* address = "127.0.0.179";
  DevsimRunner device;
  ASSERT_TRUE(device.Start(address)) << device.failure();
  EXPECT_EQ(Exchange(address, "LOGDEL\r\nEND\r\n").data, "OK\r\n");
  EXPECT_EQ(device.Stop(std::chrono::seconds(5)), 0) << device.failure();
  // The port is free again at once for the next simulator.
  ASSERT_TRUE(device.Start(address)) << device.failure();
  EXPECT_EQ(device.Stop(std::chrono::seconds(5)), 0);
}

// Ctrl+C at the simulator's console (SIGINT on POSIX, CTRL_C_EVENT on
// Windows) ends it with status 0, a connection waiting for its request
// included.
TEST(DevsimProcess, ConsoleInterruptEndsTheSimulatorWithStatusZero) {
  const char* address = "127.0.18.20";
  DevsimRunner device;
  ASSERT_TRUE(device.Start(address)) << device.failure();
  DeviceConnection idle(address, 5000);
  ASSERT_TRUE(idle.connected());
  // Connections are taken in turn: once a later one is answered, the idle
  // one has its session (else the stop would reset it in the listen queue).
  EXPECT_EQ(Exchange(address, "LOGDEL\r\nEND\r\n").data, "OK\r\n");
  ASSERT_TRUE(device.Interrupt()) << device.failure();
  const int status = device.Wait(std::chrono::seconds(5));
  EXPECT_EQ(status, 0) << device.Stderr();
  // The waiting connection was closed by the stop, not by a time-out of ours.
  const ClientReply rest = idle.ReadToEnd();
  EXPECT_EQ(rest.data, "");
  EXPECT_EQ(rest.receiveError, 0);
}

}  // namespace
}  // namespace vantrel::testing
