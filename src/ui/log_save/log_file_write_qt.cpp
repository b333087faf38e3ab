#include "ui/window/log_file_write.h"

#include <unistd.h>

#include <QSaveFile>
#include <cerrno>
#include <cstdio>

#include "link/log_transfer.h"
#include "platform/file_commit.h"
#include "ui/log_save/save_failure_text.h"

// The log file's save on Qt's QSaveFile, until the platform has a durable
// file writer of its own; the window's target itself stays free of Qt.
namespace vantrel::ui {

namespace {

std::string SystemReason(int error) {
  return SaveFailureReason(error);
}

}  // namespace

bool WriteLogFile(const std::string& path, std::string& logText, int offsetHours,
                  std::string* reason) {
  // The lines go to a new file beside the target, which replaces the target
  // only once every byte is on the disk: a save that fails leaves an
  // existing file as it was, and no part of a file behind.
  QSaveFile file(QString::fromStdString(path));
  errno = 0;
  if (!file.open(QIODevice::WriteOnly)) {
    *reason = errno != 0 ? SystemReason(errno) : file.errorString().toStdString();
    return false;
  }
  // WriteLogLines writes to a C stream: one of its own on the new file,
  // closed before the commit.
  const int fd = ::dup(file.handle());
  std::FILE* out = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
  if (out == nullptr) {
    *reason = SystemReason(errno);
    if (fd >= 0) {
      ::close(fd);
    }
    return false;  // the new file is dropped with `file`
  }
  errno = 0;
  const bool written = link::WriteLogLines(logText, offsetHours, out) && platform::SyncFile(out);
  const int writeError = errno;
  const bool closed = std::fclose(out) == 0;
  if (!written || !closed) {
    *reason = SystemReason(written ? errno : writeError);
    return false;
  }
  errno = 0;
  if (!file.commit()) {
    *reason = errno != 0 ? SystemReason(errno) : file.errorString().toStdString();
    return false;
  }
  return true;
}

}  // namespace vantrel::ui
