// The standard output and error streams of a console program.
#pragma once

namespace vantrel::platform {

// Writes stdout and stderr byte for byte: a line ends in "\n" on every OS
// (the Windows C library would otherwise turn it into "\r\n").
void UseBinaryStandardStreams();

// Whether stderr is a terminal (a console), where a line redrawn in place
// makes sense; false for a pipe or a file.
bool StandardErrorIsTerminal();

// While it lives, a console the program writes to (its standard output or
// error is one) shows UTF-8: the console's output code page is set to UTF-8,
// and the one it had is put back when this ends (or Ctrl+C or a closed
// console ends the program), so the console is left as the program found
// it. A pipe or a file gets the program's bytes unchanged either way.
// Nothing to do on other OSes, whose terminals take the bytes.
class Utf8Console {
 public:
  Utf8Console();
  ~Utf8Console();  // NOLINT(performance-trivially-destructible): empty where nothing is put back
  Utf8Console(const Utf8Console&) = delete;
  Utf8Console& operator=(const Utf8Console&) = delete;

 private:
  [[maybe_unused]] unsigned int previousCodePage_ = 0;  // 0: nothing to put back (Windows)
};

}  // namespace vantrel::platform
