// One line at the bottom of a terminal's standard error, redrawn in place
// (the log fetch's progress). Everything else written to stderr goes
// through WriteError, which takes the line away first and draws it again
// after, so the two never share a line.
#pragma once

#include <string>

namespace vantrel::cli {

// Shows `text` as the status line (carriage return, text, erase to the end).
void ShowStatusLine(const std::string& text);
// Takes the status line away for good: it is never drawn again.
void ClearStatusLine();
// Writes to stderr and flushes it, the status line kept apart.
void WriteError(const std::string& text);

}  // namespace vantrel::cli
