// The standard output and error streams of a console program.
#pragma once

namespace vantrel::platform {

// Writes stdout and stderr byte for byte: a line ends in "\n" on every OS
// (the Windows C library would otherwise turn it into "\r\n").
void UseBinaryStandardStreams();

}  // namespace vantrel::platform
