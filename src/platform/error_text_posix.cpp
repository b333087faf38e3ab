#include <cstring>

#include "platform/error_text.h"

namespace vantrel::platform {

namespace {

// strerror_r comes in two forms: the GNU one returns the text (which need not
// be in the buffer), the POSIX one fills the buffer and returns 0.
[[maybe_unused]] const char* TextOf(const char* text, const char*) {
  return text;
}
[[maybe_unused]] const char* TextOf(int result, const char* buffer) {
  return result == 0 ? buffer : "Unknown error";
}

}  // namespace

std::string ErrorText(int error) {
  char buffer[256] = {};
  return TextOf(strerror_r(error, buffer, sizeof buffer), buffer);
}

}  // namespace vantrel::platform
