#include "ui/window/second_alignment.h"

namespace vantrel::ui {

namespace {

// The milliseconds into the second, 0 to 999.
int MsIntoSecond(std::int64_t ms) {
  const int into = static_cast<int>(ms % 1000);
  return into < 0 ? into + 1000 : into;
}

}  // namespace

std::int64_t WholeSeconds(std::int64_t ms) {
  return (ms - MsIntoSecond(ms)) / 1000;
}

int MsToNextSecond(std::int64_t ms) {
  return 1000 - MsIntoSecond(ms);
}

}  // namespace vantrel::ui
