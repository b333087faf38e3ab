/*
 * Converts each UTF-8 name to UTF-16 and hands it to the wide call. A name that does not convert
 * ends as EILSEQ in OpenFile and MakeFolder, but as a plain false in the two questions. MakeFolder
 * reports its error as the return value and leans on IsFolder to judge a name that is already
 * taken.
 */
#include <windows.h>

#include <cerrno>

#include "platform/file_access.h"
#include "platform/wide_text.h"

namespace vantrel::platform {

std::FILE* OpenFile(const std::string& path, const char* mode) {
  std::wstring widePath;
  std::wstring wideMode;
  if (!WideFromUtf8(path, &widePath) || !WideFromUtf8(mode, &wideMode)) {
    errno = EILSEQ;
    return nullptr;
  }
  return _wfopen(widePath.c_str(), wideMode.c_str());
}

bool IsFolder(const std::string& path) {
  std::wstring widePath;
  if (!WideFromUtf8(path, &widePath)) {
    return false;
  }
  // A link's own attributes say whether it stands for a folder.
  const DWORD attributes = GetFileAttributesW(widePath.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsRegularFile(const std::string& path) {
  std::wstring widePath;
  if (!WideFromUtf8(path, &widePath)) {
    return false;
  }
  // Devices (NUL, CON) and pipes are no disk files.
  HANDLE h =
      CreateFileW(widePath.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  // A missing file ends here, and so does a link whose target is gone, since the open follows
  // links.
  if (h == INVALID_HANDLE_VALUE) {
    return false;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  // FILE_FLAG_BACKUP_SEMANTICS lets folders open as well, so the attribute test is what rules them
  // out.
  const bool regular = GetFileType(h) == FILE_TYPE_DISK && GetFileInformationByHandle(h, &info) &&
                       !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  CloseHandle(h);
  return regular;
}

int MakeFolder(const std::string& path) {
  std::wstring widePath;
  if (!WideFromUtf8(path, &widePath)) {
    return EILSEQ;
  }
  if (CreateDirectoryW(widePath.c_str(), nullptr)) {
    return 0;
  }
  switch (GetLastError()) {
    case ERROR_ALREADY_EXISTS:
      // The taken name may belong to a file, which is no success.
      return IsFolder(path) ? 0 : EEXIST;
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
      return EACCES;
    default:
      return EIO;
  }
}

}  // namespace vantrel::platform
