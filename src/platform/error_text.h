// The C library's text for an errno value, safe to call from any thread
// (strerror may share one buffer between threads).
#pragma once

#include <string>

namespace vantrel::platform {

std::string ErrorText(int error);

}  // namespace vantrel::platform
