// Where the output goes: standard output or a unit's file in a folder. The
// files themselves are written by platform::WriteFileDurably.
#pragma once

#include <string>

namespace vantrel::cli {

// "-" is standard output.
inline bool IsStandardOutput(const std::string& path) {
  return path.empty() || path == "-";
}

// Whether the path names an existing folder (a link to one counts).
bool IsFolder(const std::string& path);

// The path of one unit's file inside a folder: folder/address.extension.
std::string UnitFilePath(const std::string& folder, const std::string& address,
                         const std::string& extension);

}  // namespace vantrel::cli
