#include <windows.h>

#include <vector>

#include "platform/version.h"

namespace vantrel::platform {

// The fixed file version of the program's own executable, when it carries
// version information with a translation table; else the version the build
// stamped in (a program without a version resource).
VersionNumbers ProgramVersion() {
  const VersionNumbers stamped{VANTREL_VERSION_MAJOR, VANTREL_VERSION_MINOR, VANTREL_VERSION_PATCH,
                               VANTREL_VERSION_TWEAK};
  std::vector<wchar_t> path(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  if (length == 0 || length >= path.size()) {
    return stamped;
  }
  DWORD unused = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.data(), &unused);
  if (size == 0) {
    return stamped;
  }
  std::vector<unsigned char> info(size);
  if (!GetFileVersionInfoW(path.data(), 0, size, info.data())) {
    return stamped;
  }
  void* translation = nullptr;
  UINT translationSize = 0;
  if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", &translation, &translationSize) ||
      translationSize == 0) {
    return stamped;
  }
  void* root = nullptr;
  UINT rootSize = 0;
  if (!VerQueryValueW(info.data(), L"\\", &root, &rootSize) ||
      rootSize < sizeof(VS_FIXEDFILEINFO)) {
    return stamped;
  }
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(root);
  return VersionNumbers{HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
                        HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS)};
}

}  // namespace vantrel::platform
