#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <thread>

#include "platform/durable_file.h"
#include "platform/error_text.h"
#include "platform/file_commit.h"
#include "platform/side_files.h"

namespace vantrel::platform {

namespace {

FileWriteResult Failure(int error, const std::string& what) {
  return {error != 0 ? error : EIO, what + ": " + ErrorText(error != 0 ? error : EIO), ""};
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

// Opens a target that is no regular file for writing. A FIFO opens at once
// only when a reader has it open: with giveUp, the open is tried again every
// 50 ms until one has or giveUp says stop (ETIMEDOUT).
int OpenInPlace(const std::string& path, const std::function<bool()>& giveUp) {
  // No O_TRUNC or O_CREAT: a device or FIFO is only ever written to.
  constexpr int kFlags = O_WRONLY | O_NOCTTY | O_CLOEXEC;
  if (!giveUp) {
    return open(path.c_str(), kFlags);
  }
  for (;;) {
    const int fd = open(path.c_str(), kFlags | O_NONBLOCK);
    if (fd >= 0) {
      // The writes themselves block as a plain open's would.
      const int flags = fcntl(fd, F_GETFL);
      if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
      }
      return fd;
    }
    if (errno != ENXIO) {  // ENXIO: a FIFO without a reader
      return -1;
    }
    if (giveUp()) {
      errno = ETIMEDOUT;
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

FileWriteResult WriteInPlace(const std::string& path, const std::function<bool(std::FILE*)>& write,
                             const std::function<bool()>& giveUp) {
  const int fd = OpenInPlace(path, giveUp);
  if (fd < 0) {
    if (errno == ETIMEDOUT) {
      return Failure(ETIMEDOUT, "cannot open " + path + ": no reader opened it in time");
    }
    return Failure(errno, "cannot open " + path);
  }
  if (const int error = WriteThrough(fd, write, false)) {
    return Failure(error, "cannot write " + path);
  }
  return {0, "", path};
}

// Puts the complete side file in its place: over the target, or at the
// first free name of the placement.
FileWriteResult Place(const std::string& side, const std::string& target,
                      const FilePlacement& placement) {
  bool renamed = false;
  std::string placedAt = target;
  if (!placement.newName) {
    if (RenameReplacing(side, target, &renamed)) {
      return {0, "", target};
    }
  } else {
    errno = EEXIST;
    for (int attempt = 0; !renamed; ++attempt) {
      placedAt = placement.newName(target, attempt);
      if (placedAt.empty()) {
        break;
      }
      if (RenameNotReplacing(side, placedAt, &renamed)) {
        return {0, "", placedAt};
      }
      if (errno != EEXIST) {
        break;
      }
    }
  }
  const int renameError = errno != 0 ? errno : EIO;
  if (renamed) {
    return {renameError,
            "wrote " + placedAt + ", but its folder could not be synced: " + ErrorText(renameError),
            placedAt};
  }
  unlink(side.c_str());
  return Failure(renameError, "cannot put the new " + target + " in place");
}

}  // namespace

FileWriteResult WriteFileDurably(const std::string& path,
                                 const std::function<bool(std::FILE*)>& write,
                                 const FileWriteOptions& options) {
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
    return WriteInPlace(target, write, options.giveUp);
  }

  // A side file of a name no other writer uses, with a new file's
  // permissions (the umask applies). Its name is never shown: the messages
  // name the file the operator gave.
  static std::atomic<unsigned> serial{0};
  std::string side;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    side = target + ".part-" + std::to_string(getpid()) + "-" + std::to_string(serial++);
    fd = open(side.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) {
      return Failure(errno, "cannot write " + target);
    }
  }
  if (fd < 0) {
    return Failure(EEXIST, "cannot write " + target);
  }
  // A signal that ends the program meanwhile removes it.
  const int noted = NoteSideFile(side);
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
      ForgetSideFile(noted);
      return Failure(chmodError, "cannot give the new " + target + " the mode of the old one");
    }
  }
  if (const int writeError = WriteThrough(fd, write, true)) {
    unlink(side.c_str());
    ForgetSideFile(noted);
    return Failure(writeError, "cannot write " + target);
  }
  FileWriteResult result = Place(side, target, options.place ? options.place() : FilePlacement{});
  ForgetSideFile(noted);
  return result;
}

}  // namespace vantrel::platform
