#include "platform/standard_streams.h"

namespace vantrel::platform {

void UseBinaryStandardStreams() {}  // POSIX streams are bytes already

}  // namespace vantrel::platform
