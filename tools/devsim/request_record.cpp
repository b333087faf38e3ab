#include "request_record.h"

#include <cerrno>
#include <cstring>

#include "platform/error_text.h"
#include "platform/file_access.h"

namespace vantrel::devsim {

RequestRecord::~RequestRecord() {
  if (file_ != nullptr) {
    std::fclose(file_);
  }
}

bool RequestRecord::Open(const std::string& path, std::string* error) {
  // Binary: the bytes go into the file unchanged on every OS.
  file_ = platform::OpenFile(path, "ab");
  if (file_ == nullptr) {
    *error = "cannot open the record file " + path + ": " + vantrel::platform::ErrorText(errno);
    return false;
  }
  return true;
}

void RequestRecord::Append(const char* kind, const std::string& bytes) {
  if (file_ == nullptr) {
    return;
  }
  const std::string entry = std::string(kind) + " " + std::to_string(bytes.size()) + "\n" + bytes;
  std::lock_guard<std::mutex> lock(mutex_);
  // Flushed at once: a peer that has its reply finds its request in the file.
  std::fwrite(entry.data(), 1, entry.size(), file_);
  std::fflush(file_);
}

}  // namespace vantrel::devsim
