// The durable writer on each kind of target: a new file, a regular file (its
// mode kept), a symbolic link (followed, the link kept), a FIFO and a device
// (written in place, every write checked), and failures that must leave the
// old file and no side file behind.
#include "platform/durable_file.h"
#include "folder_names.h"
#include "platform/error_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#ifdef _WIN32
#include <windows.h>

#include "platform/replace_file_win32.h"
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vantrel::platform {
namespace {

namespace fs = std::filesystem;

// Each test passes its own name, because a folder left under that name by an earlier run is
// deleted first. The test therefore starts from an empty folder, and its FolderNames checks see
// only what it made itself.
std::string Folder(const std::string& name) {
  const fs::path folder = fs::path(::testing::TempDir()) / ("durable-" + name);
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder.string();
}

// Binary mode keeps "\r\n" as two bytes on Windows too, so line ends are compared exactly. A path
// that cannot be opened reads as an empty string. On a FIFO the open waits for a writer, and
// reading goes on until the writer closes.
std::string Read(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the bytes
// can be read by the next one.
void Put(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A writer of the given bytes.
std::function<bool(std::FILE*)> Bytes(const std::string& bytes) {
  // The bytes are captured by copy, so the returned function stays valid after the argument is
  // gone. A short count from fwrite gives false, which tells the durable writer that the content
  // is incomplete.
  return [bytes](std::FILE* file) {
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  };
}

TEST(DurableFile, NewFileIsWrittenWithNoSideFileLeft) {
  const std::string folder = Folder("new");
  const FileWriteResult result = WriteFileDurably(folder + "/log.txt", Bytes("a\r\nb\r\n"));
  ASSERT_TRUE(result.ok()) << result.text;
  EXPECT_EQ(Read(folder + "/log.txt"), "a\r\nb\r\n");
  EXPECT_EQ(vantrel::testing::FolderNames(folder), std::vector<std::string>{"log.txt"});
}

// The callback fails halfway through. The new content has to be dropped as a whole, since a mix of
// "half" and the old text would be worse than either.
TEST(DurableFile, FailedWriteKeepsTheOldFileAndLeavesNoSideFile) {
  const std::string folder = Folder("failed");
  Put(folder + "/log.txt", "old\r\n");
  const FileWriteResult result = WriteFileDurably(folder + "/log.txt", [](std::FILE* file) {
    std::fputs("half", file);
    // errno is set after fputs, which may change it, and just before returning false: the result
    // is expected to carry the value the callback leaves there.
    errno = EIO;
    return false;
  });
  EXPECT_EQ(result.error, EIO);
  EXPECT_NE(result.text.find("log.txt"), std::string::npos) << result.text;
  EXPECT_EQ(Read(folder + "/log.txt"), "old\r\n");
  EXPECT_EQ(vantrel::testing::FolderNames(folder), std::vector<std::string>{"log.txt"});
}

// The names a placement offers: name.txt, name-2.txt, name-3.txt.
FileWriteOptions NewNames(const std::string& folder) {
  FileWriteOptions options;
  // The folder is copied into both lambdas because they run inside WriteFileDurably, after
  // NewNames has returned.
  options.place = [folder] {
    FilePlacement placement;
    placement.newName = [folder](const std::string&, int attempt) {
      // Attempts count from 0: attempt 0 gives name.txt, 1 gives name-2.txt and 2 gives
      // name-3.txt. Attempt 3 gives an empty string, which means there are no more names to try.
      return attempt > 2 ? std::string()
                         : folder + "/name" +
                               (attempt == 0 ? "" : "-" + std::to_string(attempt + 1)) + ".txt";
    };
    return placement;
  };
  return options;
}

// All three writes ask for name.txt, but the placement decides where the content goes. The
// result's placedAt is the way to learn the name that was really used.
TEST(DurableFile, NewNamePlacementNeverReplacesAFile) {
  const std::string folder = Folder("new-name");
  Put(folder + "/name.txt", "first");
  const FileWriteResult second =
      WriteFileDurably(folder + "/name.txt", Bytes("second"), NewNames(folder));
  ASSERT_TRUE(second.ok()) << second.text;
  // name.txt exists, so attempt 0 is refused and attempt 1 gives name-2.txt. The next write is
  // refused twice and ends at name-3.txt.
  EXPECT_EQ(second.placedAt, folder + "/name-2.txt");
  const FileWriteResult third =
      WriteFileDurably(folder + "/name.txt", Bytes("third"), NewNames(folder));
  ASSERT_TRUE(third.ok()) << third.text;
  EXPECT_EQ(third.placedAt, folder + "/name-3.txt");
  // Every name taken: the write fails, no file is replaced, no side file left.
  const FileWriteResult fourth =
      WriteFileDurably(folder + "/name.txt", Bytes("fourth"), NewNames(folder));
  // Attempts 0 to 2 all meet existing files and attempt 3 offers nothing, so the error is that of
  // a name already taken.
  EXPECT_EQ(fourth.error, EEXIST) << fourth.text;
  EXPECT_EQ(fourth.text.find(".part-"), std::string::npos) << fourth.text;
  EXPECT_EQ(Read(folder + "/name.txt"), "first");
  EXPECT_EQ(Read(folder + "/name-2.txt"), "second");
  EXPECT_EQ(Read(folder + "/name-3.txt"), "third");
  // The expected list is in byte order: '-' (0x2D) comes before '.' (0x2E), which puts name.txt
  // last.
  EXPECT_EQ(vantrel::testing::FolderNames(folder),
            (std::vector<std::string>{"name-2.txt", "name-3.txt", "name.txt"}));
}

// A folder as the target must be neither replaced nor used as a place for the file, so it has to
// be still there and still empty afterwards.
TEST(DurableFile, FolderIsRefused) {
  const std::string folder = Folder("folder");
  const FileWriteResult result = WriteFileDurably(folder, Bytes("x"));
  EXPECT_EQ(result.error, EISDIR) << result.text;
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_TRUE(vantrel::testing::FolderNames(folder).empty());
}

// The writer does not create parent folders; a missing one is reported as ENOENT.
TEST(DurableFile, MissingFolderFailsAsNotFound) {
  const std::string folder = Folder("missing");
  const FileWriteResult result = WriteFileDurably(folder + "/no/log.txt", Bytes("x"));
  EXPECT_EQ(result.error, ENOENT) << result.text;
}

// Here the parent exists but is a regular file. The error must be ENOTDIR, so that a caller can
// tell this from a missing folder, and the file in the way keeps its content.
TEST(DurableFile, PathThroughAFileFailsAsNotAFolder) {
  const std::string folder = Folder("through-a-file");
  Put(folder + "/plain", "not a folder");
  const FileWriteResult result = WriteFileDurably(folder + "/plain/log.txt", Bytes("x"));
  EXPECT_EQ(result.error, ENOTDIR) << result.text;
  EXPECT_EQ(Read(folder + "/plain"), "not a folder");
  EXPECT_EQ(vantrel::testing::FolderNames(folder), std::vector<std::string>{"plain"});
}

#ifdef _WIN32

// This one skipped test stands in for the whole POSIX group, so a Windows run shows that those
// targets were not exercised.
TEST(DurableFile, PosixTargets) {
  GTEST_SKIP() << "FIFOs, /dev/full, file modes and symbolic links are POSIX targets";
}

// Stand-ins for ReplaceFileW that fail with each error it documents, leaving
// the files as it documents for that error and the arguments given.
BOOL WINAPI FailRemovingReplaced(LPCWSTR, LPCWSTR, LPCWSTR, DWORD, LPVOID, LPVOID) {
  // Both files keep their names.
  SetLastError(ERROR_UNABLE_TO_REMOVE_REPLACED);
  return FALSE;
}

BOOL WINAPI FailMovingReplacement(LPCWSTR replaced, LPCWSTR, LPCWSTR backup, DWORD, LPVOID,
                                  LPVOID) {
  // With a backup name both keep their names; without one the replaced file
  // is gone and the new content is only in the replacement.
  if (backup == nullptr) {
    DeleteFileW(replaced);
  }
  // The error is set after DeleteFileW, because that call can change the last error itself.
  SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT);
  return FALSE;
}

BOOL WINAPI FailMovingReplacement2(LPCWSTR replaced, LPCWSTR, LPCWSTR backup, DWORD, LPVOID,
                                   LPVOID) {
  // The replaced file has another name (the backup name when given); the
  // replacement keeps its own.
  const std::wstring moved = backup != nullptr ? backup : std::wstring(replaced) + L".moved";
  // The old content survives only under the moved name. To pass, the writer has to bring it back
  // to the original name before it reports the failure.
  MoveFileExW(replaced, moved.c_str(), 0);
  SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT_2);
  return FALSE;
}

// A call that takes the old file away and keeps no backup, whatever it is
// given: the new content must then stay where it is, and be named.
BOOL WINAPI LoseTheReplaced(LPCWSTR replaced, LPCWSTR, LPCWSTR, DWORD, LPVOID, LPVOID) {
  DeleteFileW(replaced);
  SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT);
  return FALSE;
}

class ReplaceFailure : public ::testing::Test {
 protected:
  ~ReplaceFailure() override { UseReplaceFileForTests(nullptr); }
};

TEST_F(ReplaceFailure, EachDocumentedErrorKeepsTheOldFileAndLeavesNothingElse) {
  const std::pair<const char*, ReplaceFileCall> calls[] = {
      {"ERROR_UNABLE_TO_REMOVE_REPLACED", &FailRemovingReplaced},
      {"ERROR_UNABLE_TO_MOVE_REPLACEMENT", &FailMovingReplacement},
      {"ERROR_UNABLE_TO_MOVE_REPLACEMENT_2", &FailMovingReplacement2},
  };
  for (const auto& [name, call] : calls) {
    // The trace adds the error's name to each failure message of this round, since the three
    // rounds share the same checks.
    SCOPED_TRACE(name);
    const std::string folder = Folder(std::string("replace-") + name);
    Put(folder + "/log.txt", "old");
    UseReplaceFileForTests(call);
    const FileWriteResult result = WriteFileDurably(folder + "/log.txt", Bytes("new"));
    UseReplaceFileForTests(nullptr);
    EXPECT_FALSE(result.ok());
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // text begins with the given words.
    EXPECT_EQ(result.text.rfind("cannot put the new " + folder + "/log.txt in place: ", 0), 0u)
        << result.text;
    EXPECT_EQ(Read(folder + "/log.txt"), "old");
    EXPECT_EQ(vantrel::testing::FolderNames(folder), std::vector<std::string>{"log.txt"});
  }
}

TEST_F(ReplaceFailure, OldFileGoneKeepsTheNewContentAndSaysWhere) {
  const std::string folder = Folder("replace-lost");
  Put(folder + "/log.txt", "old");
  UseReplaceFileForTests(&LoseTheReplaced);
  const FileWriteResult result = WriteFileDurably(folder + "/log.txt", Bytes("new"));
  UseReplaceFileForTests(nullptr);
  EXPECT_FALSE(result.ok());
  const std::vector<std::string> names = vantrel::testing::FolderNames(folder);
  // This must be an ASSERT, because names[0] is read right below.
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].rfind("log.txt.part-", 0), 0u) << names[0];
  EXPECT_EQ(Read(folder + "/" + names[0]), "new");
  // placedAt is filled in although the write failed: it leads the caller to the only remaining
  // copy of the content.
  EXPECT_EQ(result.placedAt, folder + "/" + names[0]);
  EXPECT_NE(
      result.text.find("the old file is gone, the new content is in " + folder + "/" + names[0]),
      std::string::npos)
      << result.text;
}

#else

// lstat looks at the link itself. With stat the S_ISLNK checks below could not succeed, because
// the link would be followed to its target.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st.st_mode;
}

TEST(DurableFile, NewFileGetsTheModeOfANewFile) {
  const std::string folder = Folder("new-mode");
  // The mask belongs to the whole process. It is put back right after the write, before an ASSERT
  // can leave the test.
  const mode_t mask = umask(027);
  const FileWriteResult result = WriteFileDurably(folder + "/log.txt", Bytes("x"));
  umask(mask);
  ASSERT_TRUE(result.ok()) << result.text;
  // A new file normally starts from 0666, and the mask 027 takes away group write and all rights
  // of others: 0666 & ~027 = 0640.
  EXPECT_EQ(ModeOf(folder + "/log.txt") & 07777, 0640u);
}

TEST(DurableFile, ReplacedFileKeepsItsModeAndOwner) {
  const std::string folder = Folder("mode");
  const std::string path = folder + "/log.txt";
  Put(path, "old");
  // 0604 gives others more than the group, which common masks do not produce, so finding it again
  // means that the mode was carried over.
  ASSERT_EQ(chmod(path.c_str(), 0604), 0);
  struct stat before {};
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  const FileWriteResult result = WriteFileDurably(path, Bytes("new"));
  ASSERT_TRUE(result.ok()) << result.text;
  struct stat after {};
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_EQ(Read(path), "new");
  EXPECT_EQ(after.st_mode & 07777, 0604u);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  // The replacement exists beside the old file until it takes its name, so the two cannot share an
  // inode number. An equal number would mean that the old file was overwritten.
  EXPECT_NE(after.st_ino, before.st_ino) << "written in place, not replaced";
}

TEST(DurableFile, SymbolicLinkIsFollowedAndStays) {
  const std::string folder = Folder("link");
  fs::create_directories(folder + "/real");
  Put(folder + "/real/log.txt", "old");
  // The link text is relative and counts from the link's own folder, not from the current
  // directory, so the writer has to resolve it that way.
  fs::create_symlink("real/log.txt", folder + "/link.txt");
  const FileWriteResult result = WriteFileDurably(folder + "/link.txt", Bytes("new"));
  ASSERT_TRUE(result.ok()) << result.text;
  EXPECT_TRUE(S_ISLNK(ModeOf(folder + "/link.txt")));
  EXPECT_EQ(fs::read_symlink(folder + "/link.txt"), fs::path("real/log.txt"));
  EXPECT_EQ(Read(folder + "/real/log.txt"), "new");
  // The side file was made beside the real target, and is gone.
  EXPECT_EQ(vantrel::testing::FolderNames(folder), (std::vector<std::string>{"link.txt", "real"}));
  EXPECT_EQ(vantrel::testing::FolderNames(folder + "/real"), std::vector<std::string>{"log.txt"});
}

// The missing target is no error: the file is created where the link points, and the link is not
// replaced by a regular file.
TEST(DurableFile, DanglingLinkCreatesTheFileItNames) {
  const std::string folder = Folder("dangling");
  fs::create_symlink(folder + "/target.txt", folder + "/link.txt");
  const FileWriteResult result = WriteFileDurably(folder + "/link.txt", Bytes("new"));
  ASSERT_TRUE(result.ok()) << result.text;
  EXPECT_TRUE(S_ISLNK(ModeOf(folder + "/link.txt")));
  EXPECT_EQ(Read(folder + "/target.txt"), "new");
}

// The links a and b name each other, so following them never reaches a file. The writer must end
// with ELOOP and leave the link alone.
TEST(DurableFile, LinkLoopFails) {
  const std::string folder = Folder("loop");
  fs::create_symlink(folder + "/b", folder + "/a");
  fs::create_symlink(folder + "/a", folder + "/b");
  const FileWriteResult result = WriteFileDurably(folder + "/a", Bytes("x"));
  EXPECT_EQ(result.error, ELOOP) << result.text;
  EXPECT_TRUE(S_ISLNK(ModeOf(folder + "/a")));
}

TEST(DurableFile, FifoIsWrittenInPlace) {
  const std::string folder = Folder("fifo");
  const std::string path = folder + "/pipe";
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  std::string received;
  // Opening a FIFO for reading waits for a writer, so the reader needs a thread of its own; on the
  // test's thread it would block before the write began.
  std::thread reader([&] { received = Read(path); });
  const FileWriteResult result = WriteFileDurably(path, Bytes("line 1\r\nline 2\r\n"));
  // The join comes before any ASSERT: leaving the test with a joinable thread would end the
  // program. It also makes sure that received is complete before it is compared.
  reader.join();
  ASSERT_TRUE(result.ok()) << result.text;
  EXPECT_EQ(received, "line 1\r\nline 2\r\n");
  EXPECT_TRUE(S_ISFIFO(ModeOf(path)));
  EXPECT_EQ(vantrel::testing::FolderNames(folder), std::vector<std::string>{"pipe"});
}

TEST(DurableFile, FifoWithoutAReaderWaitsOnlyUntilGivenUp) {
  const std::string folder = Folder("fifo-no-reader");
  const std::string path = folder + "/pipe";
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  FileWriteOptions options;
  int asked = 0;
  // The answers are false, false, true. The wait must end at the third question and ask no more,
  // which the count of 3 checks below.
  options.giveUp = [&asked] { return ++asked >= 3; };
  bool written = false;
  const FileWriteResult result = WriteFileDurably(
      path,
      [&written](std::FILE*) {
        // With no reader there is nothing to write to, so the callback must not run at all; the
        // flag would show it.
        written = true;
        return true;
      },
      options);
  EXPECT_EQ(result.error, ETIMEDOUT) << result.text;
  EXPECT_EQ(result.text,
            "cannot open " + path + ": no reader opened it in time: " + ErrorText(ETIMEDOUT));
  EXPECT_EQ(asked, 3);
  EXPECT_FALSE(written);
  EXPECT_TRUE(S_ISFIFO(ModeOf(path)));
}

TEST(DurableFile, FailureTextsNameTheFileNeverTheSideFile) {
  const std::string folder = Folder("texts");
  Put(folder + "/log.txt", "old");
  const FileWriteResult result = WriteFileDurably(folder + "/log.txt", [](std::FILE*) {
    errno = ENOSPC;
    return false;
  });
  // The whole text is compared, so the name of a side file could not slip in anywhere.
  EXPECT_EQ(result.text, "cannot write " + folder + "/log.txt: " + ErrorText(ENOSPC));
}

// /dev/full can be opened, but writing to it fails with ENOSPC. A single byte usually fits in the
// stream's buffer, so fwrite succeeds and the error appears only when the buffer is flushed. The
// writer must check that step too.
TEST(DurableFile, FullDeviceFailsAndStaysADevice) {
  const FileWriteResult result = WriteFileDurably("/dev/full", Bytes("x"));
  EXPECT_EQ(result.error, ENOSPC) << result.text;
  EXPECT_TRUE(S_ISCHR(ModeOf("/dev/full")));
}

// The link is followed first and the kind of target is judged afterwards, so the device behind it
// is written in place and the link stays.
TEST(DurableFile, LinkToFullDeviceWritesTheDevice) {
  const std::string folder = Folder("link-device");
  fs::create_symlink("/dev/full", folder + "/out");
  const FileWriteResult result = WriteFileDurably(folder + "/out", Bytes("x"));
  EXPECT_EQ(result.error, ENOSPC) << result.text;
  EXPECT_TRUE(S_ISLNK(ModeOf(folder + "/out")));
  EXPECT_TRUE(S_ISCHR(ModeOf("/dev/full")));
}

#endif

}  // namespace
}  // namespace vantrel::platform
