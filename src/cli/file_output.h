// Writing an output file so that it is either complete and on the disk or
// not there at all: a side file written, synced, then renamed into place.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace vantrel::cli {

// Writes `path` through `write` (false: a write failed). True only when every
// step worked and the file is in place; otherwise the side file is removed,
// an existing file at `path` is left as it was, and *error says why.
bool WriteFileDurably(const std::string& path, const std::function<bool(std::FILE*)>& write,
                      std::string* error);

// "-" is standard output.
inline bool IsStandardOutput(const std::string& path) {
  return path.empty() || path == "-";
}

// The path of one unit's file inside a folder: folder/address.extension.
std::string UnitFilePath(const std::string& folder, const std::string& address,
                         const std::string& extension);

}  // namespace vantrel::cli
