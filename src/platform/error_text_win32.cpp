/*
 * Has strerror_s fill a buffer local to the call, with a fixed text when it fails.
 */
#include <cstring>

#include "platform/error_text.h"

namespace vantrel::platform {

std::string ErrorText(int error) {
  char buffer[256] = {};
  if (strerror_s(buffer, sizeof buffer, error) != 0) {
    return "Unknown error";
  }
  return buffer;
}

}  // namespace vantrel::platform
