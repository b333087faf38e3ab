/*
 * Converts between UTF-8 and UTF-16 with two calls per text: the first measures, the second fills
 * a string of that size.
 */
#include <windows.h>

#include "platform/wide_text.h"

namespace vantrel::platform {

bool WideFromUtf8(const std::string& utf8, std::wstring* wide) {
  wide->clear();
  // Handled apart because the system call fails on a length of 0, which would look like invalid
  // bytes.
  if (utf8.empty()) {
    return true;
  }
  const int size = static_cast<int>(utf8.size());
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
  if (n <= 0) {
    return false;
  }
  wide->resize(n);
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide->data(), n);
  return true;
}

std::string Utf8FromWide(const std::wstring& wide) {
  if (wide.empty()) {
    return {};
  }
  const int size = static_cast<int>(wide.size());
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(n > 0 ? n : 0, '\0');
  // A failed measurement gives an empty string.
  if (n > 0) {
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), n, nullptr, nullptr);
  }
  return utf8;
}

}  // namespace vantrel::platform
