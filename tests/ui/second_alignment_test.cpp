// The PC clock's second read from its milliseconds.
#include "ui/window/second_alignment.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace vantrel::ui {
namespace {

struct SecondCase {
  std::int64_t ms;
  std::int64_t wholeSeconds;
  int msToNext;
};

TEST(SecondAlignment, WholeSecondsAndTheWaitForTheNextChange) {
  const SecondCase cases[] = {
      {1797379200000, 1797379200, 1000},  // right on a change: the next one
      {1797379200001, 1797379200, 999},
      {1797379200700, 1797379200, 300},
      {1797379200999, 1797379200, 1},
      {0, 0, 1000},
      {999, 0, 1},
      {-1, -1, 1},  // before 1970 the second is rounded down too
      {-1000, -1, 1000},
      {-1001, -2, 1},
      {-1999, -2, 999},
  };
  for (const SecondCase& c : cases) {
    EXPECT_EQ(WholeSeconds(c.ms), c.wholeSeconds) << c.ms;
    EXPECT_EQ(MsToNextSecond(c.ms), c.msToNext) << c.ms;
  }
}

}  // namespace
}  // namespace vantrel::ui
