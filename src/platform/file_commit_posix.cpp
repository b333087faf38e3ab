#include <fcntl.h>
#include <stdio.h>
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

// Makes a change of the folder's entries durable.
bool SyncFolderOf(const std::string& path) {
  const int folder = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) {
    return false;
  }
  const bool synced = fsync(folder) == 0;
  const int error = errno;
  close(folder);
  errno = error;
  return synced;
}

// The rename that fails when `to` exists. File systems without the call's
// flag (EINVAL) take a hard link and the removal of the old name instead;
// the link fails alike on a taken name.
bool RenameIfFree(const std::string& from, const std::string& to) {
#if defined(__linux__) && defined(RENAME_NOREPLACE)
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  if (errno != EINVAL && errno != ENOSYS) {
    return false;
  }
#endif
  if (link(from.c_str(), to.c_str()) != 0) {
    return false;
  }
  unlink(from.c_str());
  return true;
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
  return SyncFolderOf(to);
}

bool RenameNotReplacing(const std::string& from, const std::string& to, bool* renamed) {
  const bool done = RenameIfFree(from, to);
  if (renamed != nullptr) {
    *renamed = done;
  }
  return done && SyncFolderOf(to);
}

}  // namespace vantrel::platform
