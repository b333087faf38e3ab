// Files named in Japanese: opened, looked at, written durably and renamed
// through their UTF-8 names. The test makes and reads them back through
// std::filesystem paths of its own.
#include "platform/file_access.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/durable_file.h"
#include "platform/file_commit.h"

namespace vantrel::platform {
namespace {

namespace fs = std::filesystem;

// "ログ保存先" and "記録.txt" as their UTF-8 bytes.
constexpr const char* kFolderName = "\xE3\x83\xAD\xE3\x82\xB0\xE4\xBF\x9D\xE5\xAD\x98\xE5\x85\x88";
constexpr const char* kFileName = "\xE8\xA8\x98\xE9\x8C\xB2.txt";

fs::path PathOf(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

// A fresh folder named in Japanese; its UTF-8 name.
std::string JapaneseFolder(const std::string& test) {
  const std::string folder = ::testing::TempDir() + "/" + test + "-" + kFolderName;
  fs::remove_all(PathOf(folder));
  fs::create_directories(PathOf(folder));
  return folder;
}

std::string ReadBack(const std::string& utf8) {
  std::ifstream file(PathOf(utf8), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::vector<fs::path> Listing(const std::string& folder) {
  std::vector<fs::path> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(PathOf(folder))) {
    names.push_back(entry.path().filename());
  }
  return names;
}

TEST(FileAccess, OpensAndTellsFoldersByJapaneseNames) {
  const std::string folder = JapaneseFolder("open");
  const std::string file = folder + "/" + kFileName;
  std::FILE* out = OpenFile(file, "wb");
  ASSERT_NE(out, nullptr) << std::strerror(errno);
  EXPECT_GE(std::fputs("2024/04/01 00:00:00 DI1 ON\r\n", out), 0);
  EXPECT_EQ(std::fclose(out), 0);
  EXPECT_EQ(ReadBack(file), "2024/04/01 00:00:00 DI1 ON\r\n");
  EXPECT_EQ(Listing(folder), std::vector<fs::path>{PathOf(kFileName)});

  std::FILE* in = OpenFile(file, "rb");
  ASSERT_NE(in, nullptr) << std::strerror(errno);
  char bytes[8] = {};
  EXPECT_EQ(std::fread(bytes, 1, 4, in), 4u);
  EXPECT_EQ(std::string(bytes), "2024");
  std::fclose(in);

  EXPECT_TRUE(IsFolder(folder));
  EXPECT_FALSE(IsFolder(file));
  EXPECT_FALSE(IsFolder(folder + "/missing"));
  errno = 0;
  EXPECT_EQ(OpenFile(folder + "/missing", "rb"), nullptr);
  EXPECT_EQ(errno, ENOENT);
}

TEST(FileAccess, DurableWriteAndRenameKeepJapaneseNames) {
  const std::string folder = JapaneseFolder("durable");
  const std::string file = folder + "/" + kFileName;
  for (const char* text : {"new\r\n", "replaced\r\n"}) {
    const FileWriteResult written =
        WriteFileDurably(file, [&](std::FILE* out) { return std::fputs(text, out) >= 0; });
    ASSERT_TRUE(written.ok()) << written.text;
    EXPECT_EQ(ReadBack(file), text);
    // No side file is left, and the name is the one asked for.
    EXPECT_EQ(Listing(folder), std::vector<fs::path>{PathOf(kFileName)});
  }

  // "設定.json" takes the log's place.
  const std::string other = folder + "/\xE8\xA8\xAD\xE5\xAE\x9A.json";
  std::ofstream(PathOf(other), std::ios::binary) << "{}";
  ASSERT_TRUE(RenameReplacing(other, file)) << std::strerror(errno);
  EXPECT_EQ(ReadBack(file), "{}");
  EXPECT_EQ(Listing(folder), std::vector<fs::path>{PathOf(kFileName)});
}

#ifdef _WIN32
// Windows names are UTF-16: bytes that are not UTF-8 name no file, rather
// than one with characters replaced.
TEST(FileAccess, NameThatIsNotUtf8IsRefused) {
  const std::string folder = JapaneseFolder("not-utf8");
  errno = 0;
  EXPECT_EQ(OpenFile(folder + "/\xFF.txt", "wb"), nullptr);
  EXPECT_EQ(errno, EILSEQ);
  const FileWriteResult written =
      WriteFileDurably(folder + "/\xE8\xA8.txt", [](std::FILE*) { return true; });
  EXPECT_EQ(written.error, EILSEQ);
  EXPECT_FALSE(RenameReplacing(folder + "/\xFF", folder + "/b"));
  EXPECT_TRUE(Listing(folder).empty());
}
#endif

}  // namespace
}  // namespace vantrel::platform
