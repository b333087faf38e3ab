#include "cli/device_charset.h"

namespace vantrel::cli {

std::string DecodeError(const std::string& charset, std::size_t offset) {
  return "the bytes from byte " + std::to_string(offset + 1) + " on do not decode as " + charset;
}

std::string EncodeError(const std::string& charset, std::size_t offset) {
  return "the character at byte " + std::to_string(offset + 1) +
         " is not UTF-8 or has no form in " + charset;
}

}  // namespace vantrel::cli
