#include "stop_signal.h"

#include <chrono>

namespace vantrel::devsim {

bool StopSignal::stopping() const {
  return !Sleep(0);
}

bool StopSignal::Sleep(int ms) const {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  while (true) {
    bool ready = false;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    const int r =
        platform::WaitReadable(&handle_, &ready, 1, left > 0 ? static_cast<int>(left) : 0);
    if (r > 0 && ready) {
      return false;
    }
    // A signal may end the wait early without a stop: wait out the rest.
    if (r < 0 || left <= 0) {
      return true;
    }
  }
}

}  // namespace vantrel::devsim
