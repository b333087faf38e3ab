// Where the output goes: standard output, a file, or a folder with a file
// (or a folder of files) per unit. The files themselves are written by
// platform::WriteFileDurably, and a folder is told by platform::IsFolder.
#pragma once

#include <string>

namespace vantrel::cli {

// "-" is standard output.
inline bool IsStandardOutput(const std::string& path) {
  return path.empty() || path == "-";
}

// What -o names: a folder when it is an existing one or ends with a path
// separator, whatever the number of units; else a file.
enum class OutputKind { kStandardOutput, kFile, kFolder };
OutputKind OutputKindOf(const std::string& output);

// The unit's address as a file or folder name: '/', '\' and ':' made '_'.
std::string UnitName(const std::string& address);

// folder/name, with one separator between them.
std::string PathIn(const std::string& folder, const std::string& name);

// The path of one unit's file inside a folder: folder/address.extension.
std::string UnitFilePath(const std::string& folder, const std::string& address,
                         const std::string& extension);

// The names a new file tries in turn: stem.extension, then stem-2.extension,
// stem-3.extension and so on (attempt 0, 1, 2, ...), up to kNumberedNames
// of them; "" after the last.
inline constexpr int kNumberedNames = 1000;
std::string NumberedName(const std::string& stem, const std::string& extension, int attempt);

}  // namespace vantrel::cli
