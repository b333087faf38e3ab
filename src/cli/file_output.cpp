#include "cli/file_output.h"

#include <filesystem>
#include <system_error>

namespace vantrel::cli {

bool IsFolder(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

std::string UnitFilePath(const std::string& folder, const std::string& address,
                         const std::string& extension) {
  std::string name = address;
  for (char& c : name) {
    if (c == '/' || c == '\\' || c == ':') {
      c = '_';
    }
  }
  std::string base = folder;
  if (!base.empty() && base.back() != '/') {
    base += '/';
  }
  return base + name + "." + extension;
}

}  // namespace vantrel::cli
