#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>

#include "platform/durable_file.h"
#include "platform/error_text.h"
#include "platform/file_commit.h"

namespace vantrel::platform {

namespace {

FileWriteResult Failure(int error, const std::string& what) {
  return {error != 0 ? error : EIO, what + ": " + ErrorText(error != 0 ? error : EIO)};
}

// The path a chain of symbolic links ends at (the path itself when it is
// none). The end need not exist: a dangling link names the file to create.
bool FollowLinks(const std::string& path, std::string* real, int* error) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      *real = current;
      return true;
    }
    char target[PATH_MAX];
    const ssize_t n = readlink(current.c_str(), target, sizeof target - 1);
    if (n < 0) {
      *error = errno;
      return false;
    }
    // A relative target is read from the link's own folder.
    const std::string next(target, static_cast<std::size_t>(n));
    const std::size_t slash = current.find_last_of('/');
    current = next.front() == '/' || slash == std::string::npos
                  ? next
                  : current.substr(0, slash + 1) + next;
  }
  *error = ELOOP;
  return false;
}

// Runs `write` on a stream of its own over fd (closed here either way).
// Returns 0 or the errno of the first step that failed.
int WriteThrough(int fd, const std::function<bool(std::FILE*)>& write, bool sync) {
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    const int error = errno;
    close(fd);
    return error;
  }
  errno = 0;
  int error = 0;
  if (!write(file)) {
    error = errno != 0 ? errno : EIO;
  } else if (sync ? !SyncFile(file) : std::fflush(file) != 0) {
    error = errno;
  }
  if (std::fclose(file) != 0 && error == 0) {
    error = errno;
  }
  return error;
}

FileWriteResult WriteInPlace(const std::string& path,
                             const std::function<bool(std::FILE*)>& write) {
  // No O_TRUNC or O_CREAT: a device or FIFO is only ever written to.
  const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    return Failure(errno, "cannot open " + path);
  }
  if (const int error = WriteThrough(fd, write, false)) {
    return Failure(error, "cannot write " + path);
  }
  return {};
}

}  // namespace

FileWriteResult WriteFileDurably(const std::string& path,
                                 const std::function<bool(std::FILE*)>& write) {
  std::string target;
  int error = 0;
  if (!FollowLinks(path, &target, &error)) {
    return Failure(error, "cannot follow the link " + path);
  }
  struct stat old {};
  const bool exists = stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) {
    return Failure(errno, "cannot look at " + target);
  }
  if (exists && S_ISDIR(old.st_mode)) {
    return Failure(EISDIR, "cannot write " + target);
  }
  if (exists && !S_ISREG(old.st_mode)) {
    return WriteInPlace(target, write);
  }

  // A side file of a name no other writer uses, with a new file's
  // permissions (the umask applies).
  static std::atomic<unsigned> serial{0};
  std::string side;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    side = target + ".part-" + std::to_string(getpid()) + "-" + std::to_string(serial++);
    fd = open(side.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) {
      return Failure(errno, "cannot create " + side);
    }
  }
  if (fd < 0) {
    return Failure(EEXIST, "cannot create " + side);
  }
  if (exists) {
    // Owner and group only where the process may; the mode after them, as
    // a change of owner may clear the set-id bits.
    if (fchown(fd, old.st_uid, old.st_gid) != 0) {
      (void)!fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }
    if (fchmod(fd, old.st_mode & 07777) != 0) {
      const int chmodError = errno;
      close(fd);
      unlink(side.c_str());
      return Failure(chmodError, "cannot give " + side + " the mode of " + target);
    }
  }
  if (const int writeError = WriteThrough(fd, write, true)) {
    unlink(side.c_str());
    return Failure(writeError, "cannot write " + side);
  }
  bool renamed = false;
  if (!RenameReplacing(side, target, &renamed)) {
    const int renameError = errno;
    if (renamed) {
      return Failure(renameError, "wrote " + target + ", but its folder could not be synced");
    }
    unlink(side.c_str());
    return Failure(renameError, "cannot put " + side + " in place of " + target);
  }
  return {};
}

}  // namespace vantrel::platform
