/*
 * Decides what an output name means and builds the file names used inside a folder, working on the
 * path text except for one look at whether a folder exists.
 */
#include "cli/file_output.h"

#include "platform/file_access.h"

namespace vantrel::cli {

namespace {

// A backslash counts on Windows only; elsewhere it can be part of a file name.
bool EndsWithSeparator(const std::string& path) {
#ifdef _WIN32
  return !path.empty() && (path.back() == '/' || path.back() == '\\');
#else
  return !path.empty() && path.back() == '/';
#endif
}

}  // namespace

OutputKind OutputKindOf(const std::string& output) {
  if (IsStandardOutput(output)) {
    return OutputKind::kStandardOutput;
  }
  return EndsWithSeparator(output) || platform::IsFolder(output) ? OutputKind::kFolder
                                                                 : OutputKind::kFile;
}

std::string UnitName(const std::string& address) {
  std::string name = address;
  for (char& c : name) {
    // These characters would otherwise split the name into folders or, on Windows, be refused or
    // read as a drive.
    if (c == '/' || c == '\\' || c == ':') {
      c = '_';
    }
  }
  return name;
}

std::string PathIn(const std::string& folder, const std::string& name) {
  return EndsWithSeparator(folder) ? folder + name : folder + "/" + name;
}

std::string UnitFilePath(const std::string& folder, const std::string& address,
                         const std::string& extension) {
  return PathIn(folder, UnitName(address) + "." + extension);
}

std::string NumberedName(const std::string& stem, const std::string& extension, int attempt) {
  if (attempt < 0 || attempt >= kNumberedNames) {
    return "";
  }
  // Attempt 0 has no number and attempt 1 gives "stem-2", so the last, 999, gives "stem-1000".
  return stem + (attempt == 0 ? "" : "-" + std::to_string(attempt + 1)) + "." + extension;
}

}  // namespace vantrel::cli
