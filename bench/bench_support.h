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

// The seconds of any number of sides in each round: seconds[side][round].
struct SideTimes {
  std::vector<std::vector<double>> seconds;

  double MedianSeconds(std::size_t side) const { return Median(seconds[side]); }
  // Side `of`'s time over side `against`'s, round by round.
  std::vector<double> Ratios(std::size_t of, std::size_t against) const {
    std::vector<double> ratios;
    for (std::size_t round = 0; round < seconds[of].size(); ++round) {
      ratios.push_back(seconds[of][round] / seconds[against][round]);
    }
    return ratios;
  }
  double MedianRatio(std::size_t of, std::size_t against) const {
    return Median(Ratios(of, against));
  }
  double FirstRatio(std::size_t of, std::size_t against) const {
    const std::vector<double> ratios = Ratios(of, against);
    return ratios.empty() ? 0 : ratios.front();
  }
};

// Runs `rounds` rounds of every side. Round r begins with side r % n and
// runs the others after it in turn, so each side goes first as often as the
// others and none always finds the machine as one other left it. Side 0 (the
// tool) goes first in the first round: its coldest run of all. Each side
// returns its seconds, or a negative number when it failed; then the rounds
// stop and false is returned.
inline bool RunSides(int rounds, const std::vector<std::function<double()>>& sides,
                     SideTimes* times) {
  times->seconds.assign(sides.size(), std::vector<double>());
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t i = 0; i < sides.size(); ++i) {
      const std::size_t side = (static_cast<std::size_t>(round) + i) % sides.size();
      const double seconds = sides[side]();
      if (seconds <= 0) {
        return false;
      }
      times->seconds[side].push_back(seconds);
    }
  }
  return true;
}

// Two sides: even rounds run the tool first, odd rounds the bare side.
inline bool RunRounds(int rounds, const std::function<double()>& bare,
                      const std::function<double()>& tool, RoundTimes* times) {
  SideTimes sides;
  if (!RunSides(rounds, {tool, bare}, &sides)) {
    return false;
  }
  times->tool = sides.seconds[0];
  times->bare = sides.seconds[1];
  times->ratios = sides.Ratios(0, 1);
  return true;
}

// "met" or "NOT MET" for a figure against its target (at most).
inline const char* Verdict(double value, double target) {
  return value <= target ? "met" : "NOT MET";
}

}  // namespace vantrel::bench
