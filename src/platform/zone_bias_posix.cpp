// The zone's standard-time bias from the C library's zone data.
#include <ctime>

#include "platform/local_time.h"

namespace vantrel::platform {

int StandardTimeBiasMinutes() {
  // After tzset(), `timezone` holds the zone's standard offset in seconds
  // west of UTC, whether or not summer time is in force now.
  tzset();
  return static_cast<int>(timezone / 60);
}

}  // namespace vantrel::platform
