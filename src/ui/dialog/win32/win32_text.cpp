#include "ui/dialog/win32/win32_text.h"

#include <windows.h>

#include "platform/wide_text.h"

namespace vantrel::ui {

std::wstring ShownText(const std::string& utf8) {
  std::wstring wide;
  if (platform::WideFromUtf8(utf8, &wide)) {
    return wide;
  }
  // Not UTF-8: the same conversion without the check replaces each bad
  // sequence with U+FFFD.
  const int size = static_cast<int>(utf8.size());
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  if (n <= 0) {
    return std::wstring();
  }
  wide.resize(static_cast<std::size_t>(n));
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), n);
  return wide;
}

std::string TextFromWide(const std::wstring& wide) {
  return platform::Utf8FromWide(wide);
}

}  // namespace vantrel::ui
