// The save of a fetched log: its lines written to the chosen file.
#pragma once

#include <string>

namespace vantrel::ui {

// Writes the log text's lines (the clock offset applied) to path; false with
// the reason when the file is not complete. An existing file is replaced
// only once every byte is on the disk. logText is empty afterwards.
bool WriteLogFile(const std::string& path, std::string& logText, int offsetHours,
                  std::string* reason);

}  // namespace vantrel::ui
