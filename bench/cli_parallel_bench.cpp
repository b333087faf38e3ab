// Log collection from many simulated units through vantrel-cli, each run a
// process of its own (its wall time, its peak memory by wait4):
//   - twelve units that pace their replies (pieces of 4 KiB, 5 ms apart) as
//     a unit on a LAN does, so the time is mostly waiting: one after another
//     (-j 1) against a worker per unit; prints how many times faster the
//     workers are;
//   - a fleet of 200 units, one vantrel-devsim each with a log of 5,000
//     records, collected with --hosts FILE -j N log fetch -o FOLDER for N of
//     1, 8, 32 and 64: the time per unit and the CLI's peak memory, and the
//     simulators' own memory (proportional set size). The peak at -j 64 is
//     printed beside its target for a CLI that streams its fetch (64 MiB).
// Units take successive addresses from --address (the fleet first, then the
// paced units); every case goes first in turn in the rounds.
#include <arpa/inet.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "bench_support.h"
#include "devsim_runner.h"
#include "program_runner.h"

namespace {

constexpr double kTargetFleetMebibytes = 64;  // at -j 64, once the CLI streams its fetch
const std::vector<int> kFleetJobs = {1, 8, 32, 64};

// The address `steps` after `first` (IPv4, dotted); empty when first is not one.
std::string AddressAfter(const std::string& first, int steps) {
  in_addr address{};
  if (inet_pton(AF_INET, first.c_str(), &address) != 1) {
    return std::string();
  }
  address.s_addr = htonl(ntohl(address.s_addr) + static_cast<std::uint32_t>(steps));
  char text[INET_ADDRSTRLEN];
  return inet_ntop(AF_INET, &address, text, sizeof text) != nullptr ? text : std::string();
}

// Starts one simulator per address; false (having said why) when one fails.
bool StartUnits(const std::vector<std::string>& addresses, const std::vector<std::string>& args,
                std::vector<vantrel::testing::DevsimRunner>& units) {
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    if (addresses[i].empty() || !units[i].Start(addresses[i], args)) {
      std::fprintf(stderr, "unit %zu (%s): %s\n", i, addresses[i].c_str(),
                   units[i].failure().c_str());
      return false;
    }
  }
  return true;
}

// The proportional set size of a process, in KiB; -1 when unknown.
long PssKilobytes(unsigned long pid) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string line;
  while (std::getline(rollup, line)) {
    if (line.rfind("Pss:", 0) == 0) {
      return std::atol(line.c_str() + 4);
    }
  }
  return -1;
}

// Runs vantrel-cli with these arguments after the program's path into an
// emptied folder. Seconds, or -1 (having said why) when it failed.
double RunCli(vantrel::bench::ProgramRunner& runner, std::vector<std::string> args,
              const std::string& folder, const std::string& outputPath, long* peakKilobytes) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directory(folder);
  args.insert(args.begin(), VANTREL_CLI_PATH);
  const vantrel::bench::ProgramRun run = runner.RunReportingFailure(args, outputPath);
  if (run.status != 0) {
    return -1;
  }
  if (peakKilobytes != nullptr) {
    *peakKilobytes = run.peakKilobytes;
  }
  return run.seconds;
}

// Every unit's file is in the folder (in the unit's own folder under it)
// with every record.
bool EveryLogSaved(const std::string& folder, std::size_t units, int records) {
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file())
      continue;
    std::ifstream file(entry.path(), std::ios::binary);
    const long lines =
        std::count(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>(), '\n');
    if (lines != records) {
      std::fprintf(stderr, "%s holds %ld lines, not %d\n", entry.path().c_str(), lines, records);
      return false;
    }
    ++files;
  }
  if (files != units) {
    std::fprintf(stderr, "%zu files saved for %zu units\n", files, units);
  }
  return files == units;
}

double Mebibytes(long kilobytes) {
  return static_cast<double>(kilobytes) / 1024.0;
}

// Twelve paced units, -j 1 against a worker per unit. False when a run failed.
bool PacedCase(vantrel::bench::ProgramRunner& runner, const vantrel::bench::Options& options,
               int firstStep, int rounds, const std::string& base) {
  const int unitCount = options.smoke ? 3 : 12;
  const std::string records = options.smoke ? "200" : "5000";
  std::vector<std::string> addresses;
  std::vector<std::string> args = {"-q"};
  for (int i = 0; i < unitCount; ++i) {
    addresses.push_back(AddressAfter(options.address, firstStep + i));
    args.insert(args.end(), {"-a", addresses.back()});
  }
  std::vector<vantrel::testing::DevsimRunner> units(addresses.size());
  if (!StartUnits(addresses, {"--log-records", records, "--chunk", "4096", "--chunk-delay", "5"},
                  units)) {
    return false;
  }
  auto withJobs = [&](int jobs) {
    std::vector<std::string> all = args;
    all.insert(all.end(), {"-j", std::to_string(jobs), "log", "fetch", "-o", base + "/paced",
                           "--offset", "9"});
    return all;
  };
  enum Side : std::size_t { kParallel, kSerial };
  vantrel::bench::SideTimes times;
  if (!vantrel::bench::RunSides(
          rounds,
          {[&] {
             return RunCli(runner, withJobs(unitCount), base + "/paced", base + "/out", nullptr);
           },
           [&] { return RunCli(runner, withJobs(1), base + "/paced", base + "/out", nullptr); }},
          &times) ||
      !EveryLogSaved(base + "/paced", addresses.size(), std::stoi(records))) {
    return false;
  }
  std::printf(
      "paced units: log fetch from %d units (%s records each, replies in 4 KiB pieces 5 ms "
      "apart), %d rounds\n",
      unitCount, records.c_str(), rounds);
  std::printf("  one after another (-j 1): median %.2f s; a worker per unit (-j %d): %.2f s\n",
              times.MedianSeconds(kSerial), unitCount, times.MedianSeconds(kParallel));
  std::printf("  the workers are faster by: median %.2f times, first round %.2f\n",
              times.MedianRatio(kSerial, kParallel), times.FirstRatio(kSerial, kParallel));
  return true;
}

// The fleet: its units collected with --hosts at several -j. False when a
// run failed.
bool FleetCase(vantrel::bench::ProgramRunner& runner, const vantrel::bench::Options& options,
               int unitCount, int rounds, const std::string& base) {
  const int records = options.smoke ? 100 : 5000;
  std::vector<std::string> addresses;
  std::string hosts;
  for (int i = 0; i < unitCount; ++i) {
    addresses.push_back(AddressAfter(options.address, i));
    hosts += addresses.back() + "\n";
  }
  const std::string hostsPath = base + "/hosts";
  {
    std::ofstream hostsFile(hostsPath);
    hostsFile << hosts;
    if (!hostsFile.flush()) {
      std::fprintf(stderr, "cannot write %s\n", hostsPath.c_str());
      return false;
    }
  }
  std::vector<vantrel::testing::DevsimRunner> units(addresses.size());
  if (!StartUnits(addresses, {"--log-records", std::to_string(records)}, units)) {
    return false;
  }
  const std::string folder = base + "/fleet";
  std::vector<std::vector<long>> peaks(kFleetJobs.size());
  std::vector<std::function<double()>> sides;
  for (std::size_t i = 0; i < kFleetJobs.size(); ++i) {
    sides.push_back([&, i] {
      long peak = -1;
      const double seconds =
          RunCli(runner,
                 {"-q", "--hosts", hostsPath, "-j", std::to_string(kFleetJobs[i]), "log", "fetch",
                  "-o", folder, "--offset", "9"},
                 folder, base + "/out", &peak);
      peaks[i].push_back(peak);
      return seconds;
    });
  }
  vantrel::bench::SideTimes times;
  if (!vantrel::bench::RunSides(rounds, sides, &times) ||
      !EveryLogSaved(folder, addresses.size(), records)) {
    return false;
  }
  // The simulators' memory once they have all served their logs.
  long pssTotal = 0;
  for (const vantrel::testing::DevsimRunner& unit : units) {
    const long pss = PssKilobytes(unit.processId());
    pssTotal = pss < 0 || pssTotal < 0 ? -1 : pssTotal + pss;
  }
  std::printf(
      "fleet: %d units (vantrel-devsim each, %d-record logs), vantrel-cli --hosts FILE -j N "
      "log fetch -o FOLDER, %d rounds\n",
      unitCount, records, rounds);
  std::printf("  the simulators' memory (PSS): %.1f MiB in all, %.2f MiB a unit\n",
              Mebibytes(pssTotal), Mebibytes(pssTotal) / unitCount);
  std::printf("  the figures of the CLI's process; a peak at or below %.1f MiB is the starter's\n",
              Mebibytes(runner.HelperKilobytes()));
  for (std::size_t i = 0; i < kFleetJobs.size(); ++i) {
    std::vector<double> peakMebibytes;
    for (long peak : peaks[i]) {
      peakMebibytes.push_back(Mebibytes(peak));
    }
    std::printf(
        "  -j %2d: median %.2f s (%.2f ms a unit), first round %.2f s; peak memory median %.1f "
        "MiB, highest %.1f MiB\n",
        kFleetJobs[i], times.MedianSeconds(i), times.MedianSeconds(i) * 1000 / unitCount,
        times.seconds[i].front(), vantrel::bench::Median(peakMebibytes),
        *std::max_element(peakMebibytes.begin(), peakMebibytes.end()));
  }
  if (!options.smoke) {
    const double highest = Mebibytes(*std::max_element(peaks.back().begin(), peaks.back().end()));
    std::printf(
        "  information: peak memory at -j %d %.1f MiB (target <= %.0f MiB once the CLI streams "
        "its fetch: %s)\n",
        kFleetJobs.back(), highest, kTargetFleetMebibytes,
        highest <= kTargetFleetMebibytes ? "met" : "not yet met");
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  vantrel::bench::ProgramRunner runner;
  vantrel::bench::Options options;
  if (const int status =
          vantrel::bench::StartProgramBench(argc, argv, "127.0.20.1", &runner, &options)) {
    return status;
  }
  const int rounds = options.rounds > 0 ? options.rounds : options.smoke ? 2 : 5;
  char folder[] = "/tmp/vantrel-cli-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const int fleetUnits = options.smoke ? 4 : 200;
  const bool ran = PacedCase(runner, options, fleetUnits, rounds, folder) &&
                   FleetCase(runner, options, fleetUnits, rounds, folder);
  std::filesystem::remove_all(folder);
  if (!ran) {
    return 1;
  }
  if (options.smoke) {
    std::printf("smoke run: every unit's log saved in every run; figures not judged\n");
  }
  return 0;
}
