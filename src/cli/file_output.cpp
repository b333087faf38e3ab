#include "cli/file_output.h"

#include <cerrno>
#include <cstring>

#include "platform/file_commit.h"

namespace vantrel::cli {

bool WriteFileDurably(const std::string& path, const std::function<bool(std::FILE*)>& write,
                      std::string* error) {
  const std::string side = path + ".part";
  std::FILE* file = std::fopen(side.c_str(), "wb");
  if (file == nullptr) {
    *error = "cannot create " + side + ": " + std::strerror(errno);
    return false;
  }
  const bool written = write(file);
  const bool synced = written && platform::SyncFile(file);
  const bool closed = std::fclose(file) == 0;
  if (!written || !synced || !closed) {
    *error = "cannot write " + side + (written ? ": the data did not reach the disk" : "");
    std::remove(side.c_str());
    return false;
  }
  if (!platform::RenameReplacing(side, path)) {
    *error = "cannot put " + side + " in place of " + path + ": " + std::strerror(errno);
    std::remove(side.c_str());
    return false;
  }
  return true;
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
