// vantrel.exe's resources: the icon the window shows, the manifest and the
// version its status text is read from.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

// Widens the path one char at a time, which keeps it right for ASCII paths.
std::wstring AppPath() {
  const std::string path = VANTREL_APP_PATH;
  return std::wstring(path.begin(), path.end());
}

// Returns an empty string when the resource is missing or cannot be locked. A resource has no
// closing null, so its length comes from SizeofResource, and the bytes are copied so that they
// outlast the module.
std::string ResourceText(HMODULE module, LPCWSTR type, LPCWSTR name) {
  HRSRC found = FindResourceW(module, name, type);
  if (found == nullptr) {
    return std::string();
  }
  HGLOBAL loaded = LoadResource(module, found);
  const auto* bytes = static_cast<const char*>(LockResource(loaded));
  return bytes == nullptr ? std::string() : std::string(bytes, SizeofResource(module, found));
}

TEST(Win32Resources, TheProgramCarriesItsIconAndAManifestForCommonControls6) {
  // Mapped as data: none of the program's code runs, yet its resources can be found and loaded.
  HMODULE program = LoadLibraryExW(AppPath().c_str(), nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(program, nullptr);
  EXPECT_NE(FindResourceW(program, MAKEINTRESOURCEW(128), RT_GROUP_ICON), nullptr);
  // Loaded without LR_SHARED, so the test owns the icon and destroys it.
  HICON icon =
      static_cast<HICON>(LoadImageW(program, MAKEINTRESOURCEW(128), IMAGE_ICON, 32, 32, 0));
  EXPECT_NE(icon, nullptr);
  if (icon != nullptr) {
    DestroyIcon(icon);
  }
  const std::string manifest = ResourceText(program, RT_MANIFEST, MAKEINTRESOURCEW(1));
  EXPECT_NE(manifest.find(R"(name="Microsoft.Windows.Common-Controls" version="6.0.0.0")"),
            std::string::npos);
  EXPECT_NE(manifest.find("<dpiAwareness "
                          "xmlns=\"http://schemas.microsoft.com/SMI/2016/"
                          "WindowsSettings\">PerMonitorV2</dpiAwareness>"),
            std::string::npos);
  EXPECT_NE(manifest.find(">UTF-8</activeCodePage>"), std::string::npos);
  FreeLibrary(program);
}

TEST(Win32Resources, TheFileVersionIs1000WithATranslationTable) {
  const std::wstring path = AppPath();
  DWORD unused = 0;
  // Zero means the file has no version information; otherwise it is the size the buffer must have.
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &unused);
  ASSERT_GT(size, 0u);
  std::vector<unsigned char> info(size);
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, info.data()));
  void* translation = nullptr;
  UINT translationSize = 0;
  // The pointers VerQueryValueW gives point into info, so they are not freed and hold only while
  // info lives.
  ASSERT_TRUE(
      VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", &translation, &translationSize));
  EXPECT_GT(translationSize, 0u);
  void* root = nullptr;
  UINT rootSize = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", &root, &rootSize));
  // Each version field packs two 16-bit numbers, the higher one first: 0x00010000 is 1 and 0.
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(root);
  // 1.0.0.0: the status text "Version 1.00".
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00000000u);
}

}  // namespace
