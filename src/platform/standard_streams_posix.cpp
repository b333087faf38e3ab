#include "platform/standard_streams.h"

#include <unistd.h>

namespace vantrel::platform {

void UseBinaryStandardStreams() {}  // POSIX streams are bytes already

bool StandardErrorIsTerminal() {
  return isatty(STDERR_FILENO) == 1;
}

}  // namespace vantrel::platform
