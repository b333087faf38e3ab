// The bytes that WriteLogLines puts into a file, for the log tests.
#pragma once

#include <cstdint>
#include <string>

namespace vantrel::testing {

// Writes the text with WriteLogLines into a temporary file (expecting success
// and the text consumed) and returns the file's bytes.
std::string LogFileBytes(std::string logText, std::int32_t offsetHours);

}  // namespace vantrel::testing
