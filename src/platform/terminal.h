// Whether a standard stream is a terminal (a progress line or a question is
// only for a person watching).
#pragma once

#include <cstdio>

namespace vantrel::platform {

bool IsTerminal(std::FILE* stream);

}  // namespace vantrel::platform
