#include "request_record.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vantrel::devsim {

RequestRecord::~RequestRecord() {
  if (fd_ >= 0) {
    close(fd_);
  }
}

bool RequestRecord::Open(const std::string& path, std::string* error) {
  fd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    *error = "cannot open the record file " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

void RequestRecord::Append(const char* kind, const std::string& bytes) {
  if (fd_ < 0) {
    return;
  }
  const std::string entry = std::string(kind) + " " + std::to_string(bytes.size()) + "\n" + bytes;
  std::lock_guard<std::mutex> lock(mutex_);
  std::size_t written = 0;
  while (written < entry.size()) {
    const ssize_t n = write(fd_, entry.data() + written, entry.size() - written);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return;
    }
    written += static_cast<std::size_t>(n);
  }
}

}  // namespace vantrel::devsim
