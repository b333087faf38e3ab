#include "platform/standard_streams.h"

#include <unistd.h>

namespace vantrel::platform {

void UseBinaryStandardStreams() {}  // POSIX streams are bytes already

bool StandardErrorIsTerminal() {
  return isatty(STDERR_FILENO) == 1;
}

Utf8Console::Utf8Console() = default;
Utf8Console::~Utf8Console() = default;

}  // namespace vantrel::platform
