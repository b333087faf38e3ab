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

}  // namespace vantrel::platform
