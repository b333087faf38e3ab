#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/durable_file.h"

namespace vantrel::platform {

namespace {

int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_CANT_RESOLVE_FILENAME:
      return ELOOP;
    default:
      return EIO;
  }
}

FileWriteResult Failure(int error, const std::string& what) {
  return {error != 0 ? error : EIO, what + ": " + std::strerror(error != 0 ? error : EIO)};
}

// The path a symbolic link ends at; the path itself when it is no link or
// names no file yet.
bool FollowLinks(const std::string& path, std::string* real, int* error) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    *real = path;
    return true;
  }
  HANDLE h = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    *error = ErrnoOf(GetLastError());
    return false;
  }
  char buffer[MAX_PATH + 16];
  const DWORD n = GetFinalPathNameByHandleA(h, buffer, sizeof buffer, FILE_NAME_NORMALIZED);
  const DWORD lastError = GetLastError();
  CloseHandle(h);
  if (n == 0 || n >= sizeof buffer) {
    *error = n == 0 ? ErrnoOf(lastError) : ENAMETOOLONG;
    return false;
  }
  std::string final(buffer, n);
  // The \\?\ form back to the plain one.
  if (final.rfind("\\\\?\\UNC\\", 0) == 0) {
    final = "\\\\" + final.substr(8);
  } else if (final.rfind("\\\\?\\", 0) == 0) {
    final = final.substr(4);
  }
  *real = final;
  return true;
}

// Runs `write` on a stream over the handle (closed here either way).
// Returns 0 or the errno of the first step that failed.
int WriteThrough(HANDLE h, const std::function<bool(std::FILE*)>& write, bool sync) {
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(h);
    return EIO;
  }
  std::FILE* file = _fdopen(fd, "wb");
  if (file == nullptr) {
    const int error = errno;
    _close(fd);
    return error != 0 ? error : EIO;
  }
  errno = 0;
  int error = 0;
  if (!write(file)) {
    error = errno != 0 ? errno : EIO;
  } else if (std::fflush(file) != 0 || (sync && _commit(_fileno(file)) != 0)) {
    error = errno != 0 ? errno : EIO;
  }
  if (std::fclose(file) != 0 && error == 0) {
    error = errno != 0 ? errno : EIO;
  }
  return error;
}

}  // namespace

FileWriteResult WriteFileDurably(const std::string& path,
                                 const std::function<bool(std::FILE*)>& write) {
  std::string target;
  int error = 0;
  if (!FollowLinks(path, &target, &error)) {
    return Failure(error, "cannot follow the link " + path);
  }
  const DWORD attributes = GetFileAttributesA(target.c_str());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return Failure(EISDIR, "cannot write " + target);
  }
  if (exists) {
    // A device (NUL, CON, a pipe) is written in place.
    HANDLE h = CreateFileA(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_DISK) {
      if (const int writeError = WriteThrough(h, write, false)) {
        return Failure(writeError, "cannot write " + target);
      }
      return {};
    }
    if (h != INVALID_HANDLE_VALUE) {
      CloseHandle(h);
    }
  }

  static std::atomic<unsigned> serial{0};
  std::string side;
  HANDLE h = INVALID_HANDLE_VALUE;
  for (int attempt = 0; h == INVALID_HANDLE_VALUE && attempt < 100; ++attempt) {
    side =
        target + ".part-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(serial++);
    h = CreateFileA(side.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                    nullptr);
    if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) {
      return Failure(ErrnoOf(GetLastError()), "cannot create " + side);
    }
  }
  if (h == INVALID_HANDLE_VALUE) {
    return Failure(EEXIST, "cannot create " + side);
  }
  if (const int writeError = WriteThrough(h, write, true)) {
    DeleteFileA(side.c_str());
    return Failure(writeError, "cannot write " + side);
  }
  // ReplaceFile keeps the old file's attributes and security; a new target
  // is a plain move. Both leave the old file as it was when they fail.
  const BOOL placed = exists ? ReplaceFileA(target.c_str(), side.c_str(), nullptr,
                                            REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
                             : MoveFileExA(side.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
  if (!placed) {
    const int placeError = ErrnoOf(GetLastError());
    DeleteFileA(side.c_str());
    return Failure(placeError, "cannot put " + side + " in place of " + target);
  }
  return {};
}

}  // namespace vantrel::platform
