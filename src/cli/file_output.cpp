#include "cli/file_output.h"

namespace vantrel::cli {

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
