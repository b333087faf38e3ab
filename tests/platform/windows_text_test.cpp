// The Windows side of UTF-8 texts: the conversion to and from the wide API's
// UTF-16, and a console that shows the programs' UTF-8 bytes.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/program_arguments.h"
#include "platform/standard_streams.h"
#include "platform/wide_text.h"

namespace vantrel::platform {
namespace {

// "ログ保存先" in UTF-8 and in UTF-16.
constexpr const char* kFolderUtf8 = "\xE3\x83\xAD\xE3\x82\xB0\xE4\xBF\x9D\xE5\xAD\x98\xE5\x85\x88";
constexpr const wchar_t* kFolderUtf16 = L"\x30ED\x30B0\x4FDD\x5B58\x5148";

struct TextCase {
  std::string utf8;
  std::wstring utf16;
};

TEST(WideText, ConvertsBothWays) {
  const TextCase cases[] = {
      {"", L""},
      {"C:\\logs\\unit.txt", L"C:\\logs\\unit.txt"},
      {kFolderUtf8, kFolderUtf16},
      // A character beyond the BMP: four bytes, a surrogate pair.
      {"\xF0\x9F\x98\x80", L"\xD83D\xDE00"},
      // A NUL inside is kept, not an end.
      {std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
  };
  for (const TextCase& c : cases) {
    std::wstring wide = L"left over";
    EXPECT_TRUE(WideFromUtf8(c.utf8, &wide)) << c.utf8;
    EXPECT_EQ(wide, c.utf16) << c.utf8;
    EXPECT_EQ(Utf8FromWide(c.utf16), c.utf8);
  }
}

TEST(WideText, BytesThatAreNotUtf8AreRefused) {
  for (const std::string bad : {"\xFF", "ok\xE3\x83", "\xC0\xAF", "\xED\xA0\x80"}) {
    std::wstring wide = L"left over";
    EXPECT_FALSE(WideFromUtf8(bad, &wide)) << bad;
    EXPECT_TRUE(wide.empty());
  }
  // A lone surrogate has no UTF-8 form: it becomes U+FFFD.
  EXPECT_EQ(Utf8FromWide(L"a\xD800z"), "a\xEF\xBF\xBDz");
}

TEST(Utf8Arguments, WideArgumentsArriveAsUtf8) {
  wchar_t program[] = L"vantrel-cli";
  wchar_t option[] = L"-o";
  wchar_t folder[] = L"C:\\\x30ED\x30B0\x4FDD\x5B58\x5148\\\x8A18\x9332.txt";
  wchar_t* argv[] = {program, option, folder, nullptr};
  Utf8Arguments arguments(3, argv);
  ASSERT_EQ(arguments.count(), 3);
  EXPECT_STREQ(arguments.values()[0], "vantrel-cli");
  EXPECT_STREQ(arguments.values()[1], "-o");
  EXPECT_EQ(std::string(arguments.values()[2]),
            std::string("C:\\") + kFolderUtf8 + "\\\xE8\xA8\x98\xE9\x8C\xB2.txt");
  EXPECT_EQ(arguments.values()[3], nullptr);
}

// The console tests run in a child of the test program started on a fresh
// console of its own, as a program started from a Command Prompt: the test
// program itself has no console under ctest, and under Wine AllocConsole
// needs a display. The child runs OnAFreshConsole.* and its exit status
// tells the parent the outcome.
constexpr const wchar_t* kChildVariable = L"VANTREL_ON_A_FRESH_CONSOLE";

bool InTheChild() {
  return GetEnvironmentVariableW(kChildVariable, nullptr, 0) != 0;
}

TEST(Utf8ConsoleTest, FreshConsoleShowsUtf8AndGetsItsCodePageBack) {
  wchar_t self[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  // The child's report, read here: its console shows no one its output.
  const std::string report = ::testing::TempDir() + "/fresh-console.xml";
  std::remove(report.c_str());
  std::wstring line = std::wstring(L"\"") + self +
                      L"\" --gtest_filter=OnAFreshConsole.* --gtest_output=xml:" +
                      std::wstring(report.begin(), report.end());
  ASSERT_TRUE(SetEnvironmentVariableW(kChildVariable, L"1"));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  const BOOL started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE,
                                      CREATE_NO_WINDOW, nullptr, nullptr, &startup, &child);
  SetEnvironmentVariableW(kChildVariable, nullptr);
  ASSERT_TRUE(started) << "error " << GetLastError();
  EXPECT_EQ(WaitForSingleObject(child.hProcess, 60000), WAIT_OBJECT_0);
  DWORD status = 1;
  GetExitCodeProcess(child.hProcess, &status);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  std::ifstream file(report, std::ios::binary);
  const std::string xml((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(status, 0u) << xml;
  // All three ran there, none skipped or failed.
  EXPECT_NE(xml.find("<testsuites tests=\"3\" failures=\"0\""), std::string::npos) << xml;
  EXPECT_EQ(xml.find("<skipped"), std::string::npos) << xml;
}

// Each starts from a console in code page 932, as on a Japanese system, its
// screen buffer as the standard output and error.
class OnAFreshConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!InTheChild()) {
      GTEST_SKIP() << "runs in the child of Utf8ConsoleTest on a console of its own";
    }
    console_ = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(console_, INVALID_HANDLE_VALUE) << "error " << GetLastError();
    ASSERT_TRUE(SetConsoleOutputCP(932));
    SetStdHandle(STD_OUTPUT_HANDLE, console_);
    SetStdHandle(STD_ERROR_HANDLE, console_);
  }
  void TearDown() override {
    if (console_ != INVALID_HANDLE_VALUE) {
      CloseHandle(console_);
    }
  }

  HANDLE console_ = INVALID_HANDLE_VALUE;
};

TEST_F(OnAFreshConsole, ShowsUtf8AndGetsItsCodePageBack) {
  {
    const Utf8Console utf8;
    EXPECT_EQ(GetConsoleOutputCP(), static_cast<UINT>(CP_UTF8));
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ASSERT_TRUE(GetConsoleScreenBufferInfo(console_, &info));
    // The program's bytes as it writes them, read back as characters.
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(console_, kFolderUtf8, 15, &written, nullptr));
    EXPECT_EQ(written, 15u);
    wchar_t shown[16] = {};
    DWORD read = 0;
    ASSERT_TRUE(ReadConsoleOutputCharacterW(console_, shown, 5, info.dwCursorPosition, &read));
    EXPECT_EQ(std::wstring(shown, read), kFolderUtf16);
  }
  EXPECT_EQ(GetConsoleOutputCP(), 932u);
}

TEST_F(OnAFreshConsole, StandardErrorOnTheConsoleIsEnough) {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  ASSERT_TRUE(CreatePipe(&read, &write, nullptr, 0));
  SetStdHandle(STD_OUTPUT_HANDLE, write);
  {
    const Utf8Console utf8;
    EXPECT_EQ(GetConsoleOutputCP(), static_cast<UINT>(CP_UTF8));
  }
  EXPECT_EQ(GetConsoleOutputCP(), 932u);
  CloseHandle(read);
  CloseHandle(write);
}

TEST_F(OnAFreshConsole, PipesLeaveTheConsoleAlone) {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  ASSERT_TRUE(CreatePipe(&read, &write, nullptr, 0));
  SetStdHandle(STD_OUTPUT_HANDLE, write);
  SetStdHandle(STD_ERROR_HANDLE, write);
  {
    const Utf8Console utf8;
    EXPECT_EQ(GetConsoleOutputCP(), 932u);
  }
  EXPECT_EQ(GetConsoleOutputCP(), 932u);
  CloseHandle(read);
  CloseHandle(write);
}

}  // namespace
}  // namespace vantrel::platform
