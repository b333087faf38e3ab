#include "cli/device_charset.h"

namespace vantrel::cli {

namespace {

// The longest character of the code pages the units use (UTF-8's four bytes).
constexpr std::size_t kLongestCharacter = 4;

void AppendHex(unsigned char byte, std::string* out) {
  static const char kDigits[] = "0123456789ABCDEF";
  out->append("\\x");
  out->push_back(kDigits[byte >> 4]);
  out->push_back(kDigits[byte & 15]);
}

// Decoded text with its control characters as \xHH (in UTF-8 they are
// single bytes, never part of another character).
void AppendShown(const std::string& utf8, std::string* out) {
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      AppendHex(byte, out);
    } else {
      out->push_back(c);
    }
  }
}

}  // namespace

std::string DeviceTextForDisplay(std::string_view bytes, const std::string& charset) {
  std::string decoded;
  std::string unused;
  std::string shown;
  if (DecodeDeviceText(bytes, charset, &decoded, &unused)) {
    AppendShown(decoded, &shown);
    return shown;
  }
  // Character by character: the shortest run of bytes from here that
  // decodes, else the one byte as \xHH.
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t length = 1;
    for (; length <= kLongestCharacter && at + length <= bytes.size(); ++length) {
      if (DecodeDeviceText(bytes.substr(at, length), charset, &decoded, &unused)) {
        break;
      }
    }
    if (length <= kLongestCharacter && at + length <= bytes.size()) {
      AppendShown(decoded, &shown);
      at += length;
    } else {
      AppendHex(static_cast<unsigned char>(bytes[at]), &shown);
      ++at;
    }
  }
  return shown;
}

std::string DecodeError(const std::string& charset, std::size_t offset) {
  return "the bytes from byte " + std::to_string(offset + 1) + " on do not decode as " + charset;
}

std::string EncodeError(const std::string& charset, std::size_t offset) {
  return "the character at byte " + std::to_string(offset + 1) +
         " is not UTF-8 or has no form in " + charset;
}

}  // namespace vantrel::cli
