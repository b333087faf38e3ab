// The one way the programs write a file the operator named: complete and on
// the disk, or not changed at all.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace vantrel::platform {

// The outcome of a write: error 0, or an errno value with a text that names
// the file and the step that failed. placedAt: the file the content went to
// (the target, or the name a placement chose).
struct FileWriteResult {
  int error = 0;
  std::string text;
  std::string placedAt;
  bool ok() const { return error == 0; }
};

// Where a complete file goes. Without newName it replaces the target.
// With it, no existing file is ever replaced: newName(target, attempt) gives
// the names to try in turn (attempt 0, 1, ...; the target is the path with
// its links followed; a name in the target's folder), the first one that is
// free takes the file, and "" means there are no more names to try.
struct FilePlacement {
  std::function<std::string(const std::string& target, int attempt)> newName;
};

struct FileWriteOptions {
  // Asked once the content is written and on the disk: where it goes. Not
  // asked for a target written in place.
  std::function<FilePlacement()> place;
  // A FIFO as the target is opened once a reader has it open. Without
  // giveUp the open waits for one; with it, giveUp is asked every 50 ms and
  // true ends the wait with ETIMEDOUT.
  std::function<bool()> giveUp;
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
//   target (or to the name the placement chose). On any failure the old
//   file stays and no side file is left, except where the text says that
//   the content is in it.
FileWriteResult WriteFileDurably(const std::string& path,
                                 const std::function<bool(std::FILE*)>& write,
                                 const FileWriteOptions& options = {});

}  // namespace vantrel::platform
