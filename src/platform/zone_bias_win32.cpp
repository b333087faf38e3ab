// The zone's standard-time bias from the system's time-zone setting.
#include <windows.h>

#include "platform/local_time.h"

namespace vantrel::platform {

int StandardTimeBiasMinutes() {
  // Bias alone: UTC minus local time in minutes, without the standard or
  // daylight adjustment, whether or not summer time is in force now.
  TIME_ZONE_INFORMATION zone{};
  if (GetTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID) {
    return 0;
  }
  return static_cast<int>(zone.Bias);
}

}  // namespace vantrel::platform
