// What every benchmark shares: its options, the warning for an unoptimised
// build, the rounds that alternate which side runs first, and the figures
// printed from them. The simulated device is started with the tests'
// DevsimRunner.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace vantrel::bench {

struct Options {
  std::string address;  // the loopback address of the peer or device
  bool smoke = false;   // small sizes or few rounds: does it work at all
  int rounds = 0;       // rounds per case; 0: the bench's own default
};

// --rounds N, --smoke and, for a bench with a default address, --address A.
// Prints the usage and returns false on anything else.
inline bool ParseOptions(int argc, char** argv, const char* defaultAddress, Options* options) {
  options->address = defaultAddress != nullptr ? defaultAddress : "";
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "--smoke") == 0) {
      options->smoke = true;
    } else if (std::strcmp(argv[i], "--address") == 0 && hasValue && defaultAddress != nullptr) {
      options->address = argv[++i];
    } else if (std::strcmp(argv[i], "--rounds") == 0 && hasValue && std::atoi(argv[i + 1]) > 0) {
      options->rounds = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: %s%s [--rounds N] [--smoke]\n", argv[0],
                   defaultAddress != nullptr ? " [--address A]" : "");
      if (defaultAddress != nullptr) {
        std::fprintf(stderr, "  --address A  loopback address to use (default %s)\n",
                     defaultAddress);
      }
      std::fprintf(stderr,
                   "  --rounds N   rounds per case (each round runs both sides)\n"
                   "  --smoke      small sizes or few rounds: checks that the bench works;\n"
                   "               its figures mean nothing and no target is judged\n");
      return false;
    }
  }
  return true;
}

// The loud line of a build without optimisation: its figures say nothing
// about the tool.
inline void WarnIfUnoptimised() {
#ifndef __OPTIMIZE__
  const char* warning =
      "*** WARNING: this benchmark was built WITHOUT OPTIMISATION (a Debug build or no build "
      "type); its figures say nothing about the tool. Build with -DCMAKE_BUILD_TYPE=Release "
      "or RelWithDebInfo. ***\n";
  std::fputs(warning, stdout);
  std::fputs(warning, stderr);
#endif
}

inline double Median(std::vector<double> values) {
  if (values.empty()) {
    return 0;
  }
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The seconds of each side in each round, and the ratio tool / bare per round.
struct RoundTimes {
  std::vector<double> bare;
  std::vector<double> tool;
  std::vector<double> ratios;

  double MedianRatio() const { return Median(ratios); }
  double FirstRatio() const { return ratios.empty() ? 0 : ratios.front(); }
};

// Runs `rounds` rounds of both sides; even rounds run the tool first, odd
// rounds the bare side, so neither always finds the machine as the other left
// it. The tool's first run is the coldest of all (the first round's ratio).
// Each side returns its seconds, or a negative number when it failed; then
// the rounds stop and false is returned.
inline bool RunRounds(int rounds, const std::function<double()>& bare,
                      const std::function<double()>& tool, RoundTimes* times) {
  for (int round = 0; round < rounds; ++round) {
    double bareSeconds = 0;
    double toolSeconds = 0;
    if (round % 2 == 0) {
      toolSeconds = tool();
      bareSeconds = toolSeconds < 0 ? -1 : bare();
    } else {
      bareSeconds = bare();
      toolSeconds = bareSeconds < 0 ? -1 : tool();
    }
    if (bareSeconds <= 0 || toolSeconds <= 0) {
      return false;
    }
    times->bare.push_back(bareSeconds);
    times->tool.push_back(toolSeconds);
    times->ratios.push_back(toolSeconds / bareSeconds);
  }
  return true;
}

// "met" or "NOT MET" for a figure against its target (at most).
inline const char* Verdict(double value, double target) {
  return value <= target ? "met" : "NOT MET";
}

}  // namespace vantrel::bench
