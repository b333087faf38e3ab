/*
 * Hands names to the C library as the bytes they are; the two questions follow links through stat,
 * so a missing name or a dangling link answers false.
 */
#include <sys/stat.h>

#include <cerrno>

#include "platform/file_access.h"

namespace vantrel::platform {

std::FILE* OpenFile(const std::string& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}

bool IsFolder(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsRegularFile(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

int MakeFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) == 0) {
    return 0;
  }
  // Saved first, because the stat inside IsFolder may overwrite errno.
  const int error = errno;
  return error == EEXIST && IsFolder(path) ? 0 : error;
}

}  // namespace vantrel::platform
