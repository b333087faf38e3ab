// Device texts (PING hosts, NTP servers, log record texts) are byte strings in
// the unit's code page: Shift-JIS (CP932) on the PCs the units are made for.
// JSON carries them as UTF-8; these convert between the two, strictly: a byte
// sequence that does not decode, or a character the code page cannot hold, is
// an error, never a replacement character.
#pragma once

#include <string>
#include <string_view>

namespace vantrel::cli {

inline constexpr const char* kDefaultDeviceCharset = "CP932";

// Whether the converter knows the code page: any iconv name on Linux; on
// Windows CP932 and its aliases (SHIFT_JIS, SJIS, MS932, WINDOWS-31J), UTF-8,
// and CPnnn for the code page number nnn.
bool IsKnownDeviceCharset(const std::string& charset);

// The device's bytes as UTF-8. False with *error when they do not decode.
bool DecodeDeviceText(std::string_view bytes, const std::string& charset, std::string* utf8,
                      std::string* error);

// UTF-8 as the device's bytes. False with *error when the text is not UTF-8
// or holds a character the code page has no bytes for.
bool EncodeDeviceText(std::string_view utf8, const std::string& charset, std::string* bytes,
                      std::string* error);

// A device text for a person to read: decoded as DecodeDeviceText does,
// with each byte that decodes as nothing, and each control character (which
// a terminal would act on), written as \xHH.
std::string DeviceTextForDisplay(std::string_view bytes, const std::string& charset);

// The error texts of both converters; offset counts from 0.
std::string DecodeError(const std::string& charset, std::size_t offset);
std::string EncodeError(const std::string& charset, std::size_t offset);

}  // namespace vantrel::cli
