#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cerrno>

#include "platform/durable_file.h"
#include "platform/error_text.h"
#include "platform/file_commit.h"
#include "platform/replace_file_win32.h"
#include "platform/side_files.h"
#include "platform/wide_text.h"

namespace vantrel::platform {

namespace {

std::atomic<ReplaceFileCall> replaceFileForTests{nullptr};

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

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
  return {error != 0 ? error : EIO, what + ": " + ErrorText(error != 0 ? error : EIO), ""};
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

// Puts the complete side file over the old target. ReplaceFileW keeps the
// old file's attributes and security, and is given a backup name: when it
// fails part way the old file is put back from there. Only when that is not
// possible does the side file stay, and the text says where the content is.
FileWriteResult ReplaceOld(const std::wstring& wideSide, const std::string& side,
                           const std::wstring& wideTarget, const std::string& target) {
  static std::atomic<unsigned> serial{0};
  const std::wstring backup = wideTarget + L".old-" + std::to_wstring(GetCurrentProcessId()) +
                              L"-" + std::to_wstring(serial++);
  if (ReplaceFileFunction()(wideTarget.c_str(), wideSide.c_str(), backup.c_str(),
                            REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
    DeleteFileW(backup.c_str());
    return {0, "", target};
  }
  const DWORD lastError = GetLastError();
  const int placeError = ErrnoOf(lastError);
  // The documented ends of a failure: the old file untouched
  // (ERROR_UNABLE_TO_REMOVE_REPLACED, and ERROR_UNABLE_TO_MOVE_REPLACEMENT
  // with a backup name), or moved to the backup name
  // (ERROR_UNABLE_TO_MOVE_REPLACEMENT_2); without a backup name the old file
  // may be gone altogether. The files on the disk tell which.
  if (!Exists(wideTarget) && Exists(backup)) {
    MoveFileExW(backup.c_str(), wideTarget.c_str(), MOVEFILE_WRITE_THROUGH);
  }
  if (Exists(wideTarget)) {
    DeleteFileW(wideSide.c_str());
    std::string text = "cannot put the new " + target + " in place: " + ErrorText(placeError);
    if (Exists(backup)) {
      text += " (the old file is also kept as " + Utf8FromWide(backup) + ")";
    }
    return {placeError, text, ""};
  }
  std::string text = "cannot put the new " + target + " in place (" + ErrorText(placeError) +
                     "): the old file is gone, the new content is in " + side;
  if (Exists(backup)) {
    text += ", the old content in " + Utf8FromWide(backup);
  }
  return {placeError, text, side};
}

// Puts the complete side file at the first free name of the placement.
FileWriteResult PlaceNew(const std::string& side, const std::wstring& wideSide,
                         const std::string& target, const FilePlacement& placement) {
  errno = EEXIST;
  for (int attempt = 0;; ++attempt) {
    const std::string name = placement.newName(target, attempt);
    if (name.empty()) {
      break;
    }
    if (RenameNotReplacing(side, name)) {
      return {0, "", name};
    }
    if (errno != EEXIST) {
      break;
    }
  }
  const int placeError = errno != 0 ? errno : EIO;
  DeleteFileW(wideSide.c_str());
  return Failure(placeError, "cannot put the new " + target + " in place");
}

}  // namespace

ReplaceFileCall ReplaceFileFunction() {
  const ReplaceFileCall forTests = replaceFileForTests.load();
  return forTests != nullptr ? forTests : &ReplaceFileW;
}

void UseReplaceFileForTests(ReplaceFileCall call) {
  replaceFileForTests.store(call);
}

FileWriteResult WriteFileDurably(const std::string& path,
                                 const std::function<bool(std::FILE*)>& write,
                                 const FileWriteOptions& options) {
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
      return {0, "", target};
    }
    if (h != INVALID_HANDLE_VALUE) {
      CloseHandle(h);
    }
  }

  // The side file's name is never shown unless the content stays in it.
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
      return Failure(createError, "cannot write " + target);
    }
  }
  if (h == INVALID_HANDLE_VALUE) {
    return Failure(EEXIST, "cannot write " + target);
  }
  const int noted = NoteSideFile(side);
  if (const int writeError = WriteThrough(h, write, true)) {
    DeleteFileW(wideSide.c_str());
    ForgetSideFile(noted);
    return Failure(writeError, "cannot write " + target);
  }
  const FilePlacement placement = options.place ? options.place() : FilePlacement{};
  FileWriteResult result;
  if (placement.newName) {
    result = PlaceNew(side, wideSide, target, placement);
  } else if (!Exists(wideTarget)) {
    // A new target is a plain move, which leaves nothing changed when it fails.
    if (MoveFileExW(wideSide.c_str(), wideTarget.c_str(), MOVEFILE_WRITE_THROUGH)) {
      result = {0, "", target};
    } else {
      const int moveError = ErrnoOf(GetLastError());
      DeleteFileW(wideSide.c_str());
      result = Failure(moveError, "cannot put the new " + target + " in place");
    }
  } else {
    result = ReplaceOld(wideSide, side, wideTarget, target);
  }
  ForgetSideFile(noted);
  return result;
}

}  // namespace vantrel::platform
