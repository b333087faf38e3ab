#include "ui/window/log_file_write.h"

#include <cstdio>

#include "link/log_transfer.h"
#include "platform/durable_file.h"
#include "ui/window/save_failure_text.h"

namespace vantrel::ui {

bool WriteLogFile(const std::string& path, std::string& logText, int offsetHours,
                  std::string* reason) {
  // A save that fails leaves an existing file as it was, and no part of a
  // file behind; the reason is the system's error in the operator's words.
  const platform::FileWriteResult written = platform::WriteFileDurably(
      path, [&](std::FILE* out) { return link::WriteLogLines(logText, offsetHours, out); });
  if (!written.ok()) {
    *reason = SaveFailureReason(written.error);
    return false;
  }
  return true;
}

}  // namespace vantrel::ui
