// Making a written file durable, and putting it in place of another in one
// step, so a reader never sees half a file and a crash never loses both.
#pragma once

#include <cstdio>
#include <string>

namespace vantrel::platform {

// Flushes the stream's buffer and asks the OS to put the file's data on the
// disk. False when either step fails.
bool SyncFile(std::FILE* file);

// Flushes the stream's buffer and asks the OS to start putting the file's
// data on the disk without waiting for it, so that the SyncFile after more
// writes has only the rest left to wait for. False, with errno telling why,
// when the flush fails; the start itself is a hint (Linux has the call; other
// systems only flush).
bool StartFileWriteBack(std::FILE* file);

// Renames `from` to `to`, replacing a file that is there, then makes the
// rename itself durable. False, with errno telling why, when either step
// fails; *renamed (when given) tells whether the rename was done: when it
// was not, `from` is left.
bool RenameReplacing(const std::string& from, const std::string& to, bool* renamed = nullptr);

// Renames `from` to `to` only while no file has the name `to`, in one step
// (two writers never take the same name), then makes the rename durable.
// False, with errno telling why, when either step fails: EEXIST when `to`
// is taken (`from` is left). *renamed as for RenameReplacing.
bool RenameNotReplacing(const std::string& from, const std::string& to, bool* renamed = nullptr);

}  // namespace vantrel::platform
