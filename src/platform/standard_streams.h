// The standard output and error streams of a console program.
#pragma once

namespace vantrel::platform {

// Writes stdout and stderr byte for byte: a line ends in "\n" on every OS
// (the Windows C library would otherwise turn it into "\r\n").
void UseBinaryStandardStreams();

// Whether stderr is a terminal (a console), where a line redrawn in place
// makes sense; false for a pipe or a file.
bool StandardErrorIsTerminal();

}  // namespace vantrel::platform
