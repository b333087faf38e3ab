#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cerrno>

#include "platform/durable_file.h"
#include "platform/error_text.h"
#include "platform/wide_text.h"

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

// A path whose folder is missing: ENOTDIR when the nearest existing part of
// it is a file (the path runs through something that is not a folder, as
// POSIX reports it), else ENOENT.
int MissingFolderError(const std::wstring& path) {
  std::wstring part = path;
  for (;;) {
    const std::size_t slash = part.find_last_of(L"\\/");
    if (slash == std::wstring::npos || slash == 0) {
      return ENOENT;
    }
    part.erase(slash);
    const DWORD attributes = GetFileAttributesW(part.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
      return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? ENOENT : ENOTDIR;
    }
  }
}

FileWriteResult Failure(int error, const std::string& what) {
  return {error != 0 ? error : EIO, what + ": " + ErrorText(error != 0 ? error : EIO)};
}

// The path a symbolic link ends at; the path itself when it is no link or
// names no file yet.
bool FollowLinks(const std::wstring& path, std::wstring* real, int* error) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    *real = path;
    return true;
  }
  HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    *error = ErrnoOf(GetLastError());
    return false;
  }
  wchar_t buffer[MAX_PATH + 16];
  const DWORD size = sizeof buffer / sizeof buffer[0];
  const DWORD n = GetFinalPathNameByHandleW(h, buffer, size, FILE_NAME_NORMALIZED);
  const DWORD lastError = GetLastError();
  CloseHandle(h);
  if (n == 0 || n >= size) {
    *error = n == 0 ? ErrnoOf(lastError) : ENAMETOOLONG;
    return false;
  }
  std::wstring final(buffer, n);
  // The \\?\ form back to the plain one.
  if (final.rfind(L"\\\\?\\UNC\\", 0) == 0) {
    final = L"\\\\" + final.substr(8);
  } else if (final.rfind(L"\\\\?\\", 0) == 0) {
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
  std::wstring widePath;
  if (!WideFromUtf8(path, &widePath)) {
    return Failure(EILSEQ, "cannot write " + path);
  }
  std::wstring wideTarget;
  int error = 0;
  if (!FollowLinks(widePath, &wideTarget, &error)) {
    return Failure(error, "cannot follow the link " + path);
  }
  // The target's name for messages.
  const std::string target = wideTarget == widePath ? path : Utf8FromWide(wideTarget);
  const DWORD attributes = GetFileAttributesW(wideTarget.c_str());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return Failure(EISDIR, "cannot write " + target);
  }
  if (exists) {
    // A device (NUL, CON, a pipe) is written in place.
    HANDLE h = CreateFileW(wideTarget.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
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
  std::wstring wideSide;
  HANDLE h = INVALID_HANDLE_VALUE;
  for (int attempt = 0; h == INVALID_HANDLE_VALUE && attempt < 100; ++attempt) {
    const std::string suffix =
        ".part-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(serial++);
    side = target + suffix;
    wideSide = wideTarget + std::wstring(suffix.begin(), suffix.end());
    h = CreateFileW(wideSide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                    nullptr);
    if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) {
      int createError = ErrnoOf(GetLastError());
      if (createError == ENOENT) {
        createError = MissingFolderError(wideTarget);
      }
      return Failure(createError, "cannot create " + side);
    }
  }
  if (h == INVALID_HANDLE_VALUE) {
    return Failure(EEXIST, "cannot create " + side);
  }
  if (const int writeError = WriteThrough(h, write, true)) {
    DeleteFileW(wideSide.c_str());
    return Failure(writeError, "cannot write " + side);
  }
  // ReplaceFile keeps the old file's attributes and security; a new target
  // is a plain move. Both leave the old file as it was when they fail.
  const BOOL placed =
      exists ? ReplaceFileW(wideTarget.c_str(), wideSide.c_str(), nullptr,
                            REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
             : MoveFileExW(wideSide.c_str(), wideTarget.c_str(), MOVEFILE_WRITE_THROUGH);
  if (!placed) {
    const int placeError = ErrnoOf(GetLastError());
    DeleteFileW(wideSide.c_str());
    return Failure(placeError, "cannot put " + side + " in place of " + target);
  }
  return {};
}

}  // namespace vantrel::platform
