/*
 * Flushes streams to the disk and renames files through one shared helper, Move. The two renames
 * differ only in the flag they pass: with MOVEFILE_REPLACE_EXISTING a file at the target is
 * replaced, without it a taken name fails with EEXIST.
 */
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>

#include "platform/file_commit.h"
#include "platform/wide_text.h"

namespace vantrel::platform {

bool SyncFile(std::FILE* file) {
  // The flush comes first, as _commit covers only what has left the stream's buffer.
  return std::fflush(file) == 0 && _commit(_fileno(file)) == 0;
}

bool StartFileWriteBack(std::FILE* file) {
  return std::fflush(file) == 0;
}

namespace {

// MoveFileExW with the flags given; errno as POSIX's rename sets it.
bool Move(const std::string& from, const std::string& to, DWORD flags, bool* renamed) {
  // Cleared before the conversion, so the early return for a bad name also tells that nothing was
  // renamed.
  if (renamed != nullptr) {
    *renamed = false;
  }
  std::wstring wideFrom;
  std::wstring wideTo;
  if (!WideFromUtf8(from, &wideFrom) || !WideFromUtf8(to, &wideTo)) {
    errno = EILSEQ;
    return false;
  }
  // Write-through: the call returns once the rename is on the disk.
  if (MoveFileExW(wideFrom.c_str(), wideTo.c_str(), flags | MOVEFILE_WRITE_THROUGH)) {
    if (renamed != nullptr) {
      *renamed = true;
    }
    return true;
  }
  switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      errno = ENOENT;
      break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      errno = EACCES;
      break;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
      errno = EEXIST;
      break;
    // A move to another volume also lands here, since MOVEFILE_COPY_ALLOWED is not given.
    default:
      errno = EIO;
      break;
  }
  return false;
}

}  // namespace

bool RenameReplacing(const std::string& from, const std::string& to, bool* renamed) {
  return Move(from, to, MOVEFILE_REPLACE_EXISTING, renamed);
}

bool RenameNotReplacing(const std::string& from, const std::string& to, bool* renamed) {
  return Move(from, to, 0, renamed);
}

}  // namespace vantrel::platform
