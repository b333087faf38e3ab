// Where the output goes: standard output or a unit's file in a folder. The
// files themselves are written by platform::WriteFileDurably, and a folder is
// told by platform::IsFolder.
#pragma once

#include <string>

namespace vantrel::cli {

// "-" is standard output.
inline bool IsStandardOutput(const std::string& path) {
  return path.empty() || path == "-";
}

// The path of one unit's file inside a folder: folder/address.extension.
std::string UnitFilePath(const std::string& folder, const std::string& address,
                         const std::string& extension);

}  // namespace vantrel::cli
