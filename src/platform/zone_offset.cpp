// The start value of the time-zone offset, shared by the window and the
// command-line tool.
#include "platform/local_time.h"

namespace vantrel::platform {

int StandardOffsetHours() {
  // Division truncates toward zero: UTC+5:30 gives 5, UTC-3:30 gives -3.
  return -StandardTimeBiasMinutes() / 60;
}

}  // namespace vantrel::platform
