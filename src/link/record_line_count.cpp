#include "link/record_line_count.h"

#include <algorithm>
#include <bit>
#include <cstddef>

#include "link/byte_mask.h"

namespace vantrel::link {

// Every line with a comma has one first comma: the first comma after the
// line's start, with no line end between. The records ended in a piece are
// the first commas in it, plus the line it began with when that had its
// comma already, less the line it ends with when that has one. The first
// commas of 64 bytes come from three masks without a branch per line: a
// carry added at each line start runs over the bytes that are neither comma
// nor line end, and stops at the first that is.
std::uint64_t RecordLineCounter::Take(std::string_view piece) {
  const bool hadComma = lineHasComma_;
  bool pending = !lineHasComma_;  // a line began and shows no comma yet
  bool crBefore = lastWasCr_;
  std::uint64_t firstCommas = 0;
  for (std::size_t at = 0; at < piece.size(); at += kMaskBlock) {
    const std::size_t n = std::min(kMaskBlock, piece.size() - at);
    char padding[kMaskBlock];
    const char* const block = WholeBlock(piece.data() + at, n, padding);
    const std::uint64_t cr = ByteMask(block, '\r');
    const std::uint64_t comma = ByteMask(block, ',');
    const std::uint64_t ends = ByteMask(block, '\n') & ((cr << 1) | std::uint64_t{crBefore});
    const std::uint64_t stops = comma | ends;
    // A line starts after each line end, and at bit 0 when one is pending.
    const std::uint64_t starts = (ends << 1) | std::uint64_t{pending};
    const std::uint64_t runs = ~stops;
    const std::uint64_t sum = runs + starts;
    // The carry of a start reaches the first stop after it (or leaves the
    // block); a start on a stop sets it at once.
    firstCommas += static_cast<std::uint64_t>(std::popcount(sum & comma));
    const bool carriedOut = sum < runs;
    pending = carriedOut || (ends >> 63) != 0;
    crBefore = ((cr >> (n - 1)) & 1) != 0;
  }
  if (!piece.empty()) {
    lineHasComma_ = !pending;
    lastWasCr_ = crBefore;
  }
  return firstCommas + (hadComma ? 1 : 0) - (lineHasComma_ ? 1 : 0);
}

}  // namespace vantrel::link
