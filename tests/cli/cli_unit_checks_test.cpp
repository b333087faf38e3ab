// What vantrel-cli checks before it acts on a unit: the window's connect
// checks before every command (a unit in BASIC mode or of an unknown model
// gets nothing else), and one unit written twice is worked on once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_process.h"
#include "devsim_runner.h"

namespace vantrel::testing {
namespace {

struct RefusedCase {
  const char* name;
  std::vector<std::string> devsimArgs;
  int status;
  const char* says;
};

// Every command that sends anything: only GETPARAM reaches such a unit, and
// the command ends with the status show and log fetch give.
TEST(CliUnitChecks, CommandsNeverReachAUnitTheWindowWouldRefuse) {
  const RefusedCase units[] = {
      {"BASIC mode", {"--newold", "0"}, 17, "BASICモードでは使用できません。"},
      {"unknown model", {"--model", "48"}, 15, "接続エラー : 5: 0 ("},
  };
  const std::vector<std::vector<std::string>> commands = {
      {"log", "delete", "--yes"}, {"buzzer"}, {"clock", "sync"},
      {"clock", "show"},          {"show"},   {"log", "fetch"}};
  int host = 20;
  for (const RefusedCase& unit : units) {
    for (const std::vector<std::string>& command : commands) {
      SCOPED_TRACE(std::string(unit.name) + ": " + command[0] + " " + command.back());
      const std::string address = "127.0.47." + std::to_string(host++);
      // The datagram, were it sent, reaches the simulator: its own port.
      const std::vector<std::string> port = OwnClockSetPort();
      std::vector<std::string> devsimArgs = unit.devsimArgs;
      devsimArgs.insert(devsimArgs.end(), port.begin(), port.end());
      DevsimRunner device;
      ASSERT_TRUE(device.StartRecorded(address, devsimArgs)) << device.failure();
      std::vector<std::string> args = {"-a", address, port[0], port[1]};
      args.insert(args.end(), command.begin(), command.end());
      const CliRun run = RunCli(args);
      EXPECT_EQ(run.status, unit.status) << run.err;
      EXPECT_NE(run.err.find(unit.says), std::string::npos) << run.err;
      // No datagram, no LOGDEL, no BZTEST, no TIME.
      EXPECT_EQ(device.Received(),
                (std::vector<ReceivedRequest>{{ReceivedRequest::Kind::kTcp, "GETPARAM\r\n"}}));
    }
  }
}

// 127.0.47.40 written three ways: as it is, with its port, and as the one
// number 2130718504 (the classic notation of the same address).
TEST(CliUnitChecks, OneUnitWrittenThreeWaysIsWorkedOnOnce) {
  const std::string address = "127.0.47.40";
  DevsimRunner device;
  std::vector<std::string> devsimArgs = OwnClockSetPort();
  devsimArgs.insert(devsimArgs.end(), {"--log-records", "3"});
  ASSERT_TRUE(device.StartRecorded(address, devsimArgs)) << device.failure();
  const std::string folder = MakeTempFolder("merged-units");
  const CliRun run = RunCli({"-a", address, "-a", address + ":9998", "-a", "2130718504", "log",
                             "fetch", "--offset", "0", "-o", folder, "--delete-after"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("vantrel-cli: 127.0.47.40 and 127.0.47.40:9998 name one unit "
                         "(127.0.47.40:9998): worked on once, as 127.0.47.40\n"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("vantrel-cli: 127.0.47.40 and 2130718504 name one unit "
                         "(127.0.47.40:9998): worked on once, as 127.0.47.40\n"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(device.ReceivedTcp(),
            (std::vector<std::string>{"GETPARAM\r\n", "LOGGET\r\n0,3\r\nEND\r\n\r\n",
                                      "LOGDEL\r\nEND\r\n"}));
  // Other ports are other units (port forwards): never merged.
  const CliRun ports = RunCli({"-a", address, "-a", address + ":10998", "log", "count"});
  EXPECT_EQ(ports.status, 1) << ports.err;
  EXPECT_EQ(ports.err.find("name one unit"), std::string::npos) << ports.err;
}

}  // namespace
}  // namespace vantrel::testing
