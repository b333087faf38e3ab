// The device code page through the Windows code page conversions (there is
// no iconv): the name is turned into a code page number.
#include <windows.h>

#include <cctype>
#include <cstdlib>

#include "cli/device_charset.h"

namespace vantrel::cli {

namespace {

// 0 for a name this converter does not know.
UINT CodePageOf(const std::string& charset) {
  std::string name;
  for (char c : charset) {
    name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  static const std::pair<const char*, UINT> kNames[] = {
      {"CP932", 932}, {"SHIFT_JIS", 932},   {"SHIFT-JIS", 932}, {"SJIS", 932},
      {"MS932", 932}, {"WINDOWS-31J", 932}, {"UTF-8", CP_UTF8}, {"UTF8", CP_UTF8}};
  for (const auto& [known, page] : kNames) {
    if (name == known) {
      return page;
    }
  }
  if (name.size() > 2 && name.rfind("CP", 0) == 0 &&
      name.find_first_not_of("0123456789", 2) == std::string::npos && name.size() <= 7) {
    const UINT page = static_cast<UINT>(std::strtoul(name.c_str() + 2, nullptr, 10));
    return IsValidCodePage(page) ? page : 0;
  }
  return 0;
}

// Bytes of one code page as UTF-16; false when they do not decode.
bool ToWide(std::string_view bytes, UINT page, std::wstring* wide) {
  wide->clear();
  if (bytes.empty()) {
    return true;
  }
  const int size = static_cast<int>(bytes.size());
  const int length =
      MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
  if (length <= 0) {
    return false;
  }
  wide->resize(length);
  return MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, bytes.data(), size, wide->data(),
                             length) == length;
}

// UTF-16 as bytes of one code page; false when a character has no bytes
// there (no best-fit look-alikes, no default character).
bool FromWide(const std::wstring& wide, UINT page, std::string* bytes) {
  bytes->clear();
  if (wide.empty()) {
    return true;
  }
  const int size = static_cast<int>(wide.size());
  const bool utf8 = page == CP_UTF8;
  const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  BOOL usedDefault = FALSE;
  BOOL* usedDefaultOut = utf8 ? nullptr : &usedDefault;
  const int length =
      WideCharToMultiByte(page, flags, wide.data(), size, nullptr, 0, nullptr, usedDefaultOut);
  if (length <= 0 || usedDefault) {
    return false;
  }
  bytes->resize(length);
  return WideCharToMultiByte(page, flags, wide.data(), size, bytes->data(), length, nullptr,
                             usedDefaultOut) == length &&
         !usedDefault;
}

}  // namespace

bool IsKnownDeviceCharset(const std::string& charset) {
  return CodePageOf(charset) != 0;
}

// Windows tells no offset: the errors name the whole text (offset 0).
bool DecodeDeviceText(std::string_view bytes, const std::string& charset, std::string* utf8,
                      std::string* error) {
  const UINT page = CodePageOf(charset);
  std::wstring wide;
  if (page == 0 || !ToWide(bytes, page, &wide) || !FromWide(wide, CP_UTF8, utf8)) {
    *error = DecodeError(charset, 0);
    return false;
  }
  return true;
}

bool EncodeDeviceText(std::string_view utf8, const std::string& charset, std::string* bytes,
                      std::string* error) {
  const UINT page = CodePageOf(charset);
  std::wstring wide;
  if (page == 0 || !ToWide(utf8, CP_UTF8, &wide) || !FromWide(wide, page, bytes)) {
    *error = EncodeError(charset, 0);
    return false;
  }
  return true;
}

}  // namespace vantrel::cli
