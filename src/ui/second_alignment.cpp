#include "ui/second_alignment.h"

#include <chrono>
#include <thread>

namespace vantrel::ui {

namespace {

// Every zone's offset is a whole number of seconds, so the local time's
// seconds field changes exactly when the count of seconds since the epoch
// does.
long long WholeSecondsNow() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

void WaitForNextLocalSecond() {
  const long long first = WholeSecondsNow();
  do {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  } while (WholeSecondsNow() == first);
}

}  // namespace vantrel::ui
