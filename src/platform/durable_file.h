// The one way the programs write a file the operator named: complete and on
// the disk, or not changed at all.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace vantrel::platform {

// The outcome of a write: error 0, or an errno value with a text that names
// the file and the step that failed.
struct FileWriteResult {
  int error = 0;
  std::string text;
  bool ok() const { return error == 0; }
};

// Writes `path` through `write`, which returns false when a write failed
// (with errno telling why).
// - A symbolic link is followed: the file it names is replaced, the link
//   stays.
// - A target that exists and is not a regular file (a device, a FIFO, a
//   socket) is written in place, every write checked.
// - Otherwise a side file is made beside the real target with the
//   permissions a new file gets, written, synced, given the old file's mode
//   and, where the process may, its owner and group, and renamed over the
//   target. On any failure the old file stays and no side file is left.
FileWriteResult WriteFileDurably(const std::string& path,
                                 const std::function<bool(std::FILE*)>& write);

}  // namespace vantrel::platform
