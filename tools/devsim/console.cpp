/*
 * Writes whole lines to the two standard streams under one shared mutex and escapes raw bytes so
 * that they fit in such a line.
 */
#include "console.h"

#include <cstdio>

namespace vantrel::devsim {

void Console::Out(const std::string& line) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void Console::Err(const std::string& line) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::fputs("vantrel-devsim: ", stderr);
  std::fputs(line.c_str(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

std::string Printable(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    // The backslash is escaped as well, so the typed text \x41 comes out as \x5cx41 and cannot be
    // mistaken for an escaped byte.
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      out += escaped;
    }
  }
  return out;
}

}  // namespace vantrel::devsim
