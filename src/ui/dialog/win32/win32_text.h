// Texts at the Win32 boundary: UTF-8 inside, UTF-16 for the wide API.
#pragma once

#include <string>

namespace vantrel::ui {

// The UTF-16 text to show for UTF-8 bytes. Bytes that are not UTF-8 (a
// device's own text) show as U+FFFD instead of being refused: the control
// still shows the rest, and the bytes themselves are kept beside it.
std::wstring ShownText(const std::string& utf8);

// A Windows text back in UTF-8.
std::string TextFromWide(const std::wstring& wide);

}  // namespace vantrel::ui
