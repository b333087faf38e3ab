// Texts for the Windows wide (UTF-16) API. The programs keep every text,
// paths and arguments included, in UTF-8 and convert only at the call.
// Windows only.
#pragma once

#include <string>

namespace vantrel::platform {

// UTF-8 to UTF-16. False (with *wide empty) when the bytes are not UTF-8:
// a file is never opened under a name with characters replaced.
bool WideFromUtf8(const std::string& utf8, std::wstring* wide);

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf8FromWide(const std::wstring& wide);

}  // namespace vantrel::platform
