// Local time through the C library, with the zone rules of TZ.
#include <time.h>

#include "platform/local_time.h"

namespace vantrel::platform {

bool ToLocalTime(std::int64_t secondsSinceEpoch, std::tm* out) {
  time_t t = static_cast<time_t>(secondsSinceEpoch);
  if (static_cast<std::int64_t>(t) != secondsSinceEpoch) {
    return false;  // beyond what this platform's time_t holds
  }
  // localtime_r need not look at TZ again; tzset makes a changed zone count.
  tzset();
  return localtime_r(&t, out) != nullptr;
}

}  // namespace vantrel::platform
