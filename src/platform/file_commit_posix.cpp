#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/file_commit.h"

namespace vantrel::platform {

namespace {

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool SyncFile(std::FILE* file) {
  return std::fflush(file) == 0 && fsync(fileno(file)) == 0;
}

bool StartFileWriteBack(std::FILE* file) {
  if (std::fflush(file) != 0) {
    return false;
  }
#if defined(__linux__)
  // Errors of the write-back (a full disk, a failed device) are the sync's
  // to report; a file that is no regular one refuses the call.
  (void)sync_file_range(fileno(file), 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
  return true;
}

bool RenameReplacing(const std::string& from, const std::string& to, bool* renamed) {
  const bool done = std::rename(from.c_str(), to.c_str()) == 0;
  if (renamed != nullptr) {
    *renamed = done;
  }
  if (!done) {
    return false;
  }
  // The folder's entry is what the rename changed.
  const int folder = open(FolderOf(to).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) {
    return false;
  }
  const bool synced = fsync(folder) == 0;
  const int error = errno;
  close(folder);
  errno = error;
  return synced;
}

}  // namespace vantrel::platform
