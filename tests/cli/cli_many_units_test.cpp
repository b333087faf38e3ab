// vantrel-cli on twenty simulated units at once, one of them dead.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli_process.h"
#include "devsim_runner.h"
#include "free_ports.h"
#include "scripted_peer.h"

namespace vantrel::testing {
namespace {

using Json = nlohmann::ordered_json;

// Each unit on ports of its own, as units behind port forwards are: under
// Wine simulators cannot share a clock-set port even on other addresses.
TEST(CliManyUnits, TwentyUnitsWithEightWorkersOneDead) {
  constexpr int kUnits = 20;
  const std::vector<DevicePortPair> ports = FreeDevicePorts(kUnits);
  ASSERT_EQ(ports.size(), static_cast<std::size_t>(kUnits));
  // The dead unit's command port: nothing listens on it.
  const std::string dead = "127.0.13.120:" + std::to_string(ports[kUnits - 1].tcp);
  std::vector<std::unique_ptr<DevsimRunner>> devices;
  std::vector<std::string> units;      // HOST:PORT, as the hosts file gives them
  std::map<std::string, int> records;  // each live unit holds its own count
  for (int i = 1; i <= kUnits; ++i) {
    const std::string host = "127.0.13." + std::to_string(100 + i);
    const DevicePortPair& own = ports[i - 1];
    units.push_back(host + ":" + std::to_string(own.tcp));
    if (units.back() != dead) {
      devices.push_back(std::make_unique<DevsimRunner>());
      ASSERT_TRUE(devices.back()->Start(
          host, {"--port", std::to_string(own.tcp), "--udp-port", std::to_string(own.udp),
                 "--log-records", std::to_string(i)}))
          << devices.back()->failure();
      records[units.back()] = i;
    }
  }
  const std::string hosts = MakeTempFolder("many") + "/hosts";
  std::string hostsText = "# the site's units\n";
  for (int i = 1; i <= kUnits; ++i) {
    hostsText += units[i - 1] + (i % 2 ? "  # odd\n" : "\n");
  }
  WriteFileBytes(hosts, hostsText + "\n");

  const CliRun run = RunCli({"--hosts", hosts, "-j", "8", "--json", "log", "count"});
  EXPECT_EQ(run.status, 1) << run.err;
  std::istringstream lines(run.out);
  std::string line;
  std::map<std::string, Json> byAddress;
  while (std::getline(lines, line)) {
    const Json unit = Json::parse(line, nullptr, false);
    ASSERT_FALSE(unit.is_discarded()) << line;
    EXPECT_TRUE(byAddress.emplace(unit["address"].get<std::string>(), unit).second) << line;
  }
  ASSERT_EQ(byAddress.size(), static_cast<std::size_t>(kUnits)) << run.out;
  for (const auto& [address, count] : records) {
    EXPECT_EQ(byAddress[address]["ok"], true) << address;
    EXPECT_EQ(byAddress[address]["logCount"], count) << address;
  }
  EXPECT_EQ(byAddress[dead]["ok"], false);
  EXPECT_EQ(byAddress[dead]["status"], 13);
  EXPECT_EQ(byAddress[dead]["error"]["display"], "接続エラー : 3: 10061");
  EXPECT_NE(run.err.find(dead + ": 接続エラー : 3: 10061"), std::string::npos) << run.err;

  // Log collection into one folder per unit, one file per collection.
  const std::string folder = MakeTempFolder("many-logs");
  const CliRun fetch = RunCli({"--hosts", hosts, "-j", "8", "log", "fetch", "-o", folder});
  EXPECT_EQ(fetch.status, 1) << fetch.err;
  for (const auto& [address, count] : records) {
    // The folder is named for the unit, its colon made a '_'.
    const std::string unitFolder = folder + "/" + address.substr(0, address.find(':')) + "_" +
                                   address.substr(address.find(':') + 1);
    std::vector<std::string> files;
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator(unitFolder)) {
      files.push_back(entry.path().string());
    }
    ASSERT_EQ(files.size(), 1u) << address;
    const std::string bytes = ReadFileBytes(files[0]);
    int linesInFile = 0;
    for (char c : bytes) {
      linesInFile += c == '\n';
    }
    EXPECT_EQ(linesInFile, count) << address;
  }
}

// 64 workers on units that time out (their deadlines pass while they
// connect, and the deadline's watch shuts their sockets down again and
// again), units that refuse at once, and units that answer meanwhile: every
// answering unit's operation ends as its own, never cut by another's
// deadline. Run under the sanitizer build too.
TEST(CliManyUnits, SixtyFourWorkersDeadlinesCutOnlyTheirOwnUnits) {
  std::vector<std::string> silent;
  std::vector<std::string> refusing;
  std::vector<std::string> answering;
  std::vector<std::unique_ptr<SilentListener>> listeners;
  std::vector<std::unique_ptr<ScriptedPeer>> peers;
  for (int i = 0; i < 24; ++i) {
    silent.push_back("127.0.47." + std::to_string(100 + i));
    listeners.push_back(std::make_unique<SilentListener>(silent.back()));
    ASSERT_TRUE(listeners.back()->Ready()) << silent.back();
    refusing.push_back("127.0.47." + std::to_string(130 + i));
  }
  for (int i = 0; i < 48; ++i) {
    answering.push_back("127.0.47." + std::to_string(160 + i));
    // A log of 7 records and model 24, in pieces over some 300 ms.
    peers.push_back(std::make_unique<ScriptedPeer>(
        answering.back(),
        Chunks({"LOGMAX\r\n", "7\r\nMODEL\r\n24\r\n", "END\r\n\r\n"}, false, 150)));
    ASSERT_TRUE(peers.back()->Listening()) << answering.back();
  }
  // The silent units first: their workers are held until their deadlines,
  // while the others' workers go on to the answering units.
  std::string hostsText;
  for (const std::vector<std::string>* group : {&silent, &refusing, &answering}) {
    for (const std::string& unit : *group) {
      hostsText += unit + "\n";
    }
  }
  const std::string hosts = MakeTempFolder("sixty-four") + "/hosts";
  WriteFileBytes(hosts, hostsText);
  const CliRun run =
      RunCli({"--hosts", hosts, "-j", "64", "--timeout", "2", "--json", "log", "count"});
  EXPECT_EQ(run.status, 1) << run.err;
  std::istringstream lines(run.out);
  std::string line;
  std::map<std::string, Json> byAddress;
  while (std::getline(lines, line)) {
    const Json unit = Json::parse(line, nullptr, false);
    ASSERT_FALSE(unit.is_discarded()) << line;
    byAddress[unit["address"].get<std::string>()] = unit;
  }
  ASSERT_EQ(byAddress.size(), 96u) << run.out;
  for (const std::string& unit : answering) {
    EXPECT_EQ(byAddress[unit]["ok"], true) << byAddress[unit].dump();
    EXPECT_EQ(byAddress[unit]["logCount"], 7) << unit;
  }
  for (const std::string& unit : refusing) {
    EXPECT_EQ(byAddress[unit]["status"], 13) << byAddress[unit].dump();
  }
  for (const std::string& unit : silent) {
    EXPECT_EQ(byAddress[unit]["status"], 14) << byAddress[unit].dump();
    EXPECT_EQ(byAddress[unit]["error"]["explanation"], "did not finish within 2 s (--timeout)");
  }
}

}  // namespace
}  // namespace vantrel::testing
