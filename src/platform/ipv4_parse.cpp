// The classic inet_addr notation and the dotted text of an address, the same
// on every OS.
#include <cstdint>
#include <cstring>

#include "platform/socket.h"

namespace vantrel::platform {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsHexDigit(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
int HexValue(char c) {
  if (IsDigit(c)) {
    return c - '0';
  }
  // Only for characters IsHexDigit accepts. Upper-case letters sort below 'a', so one comparison
  // picks the case: 'F' gives 5 + 10 = 15.
  return (c >= 'a' ? c - 'a' : c - 'A') + 10;
}
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

// Reads one to four parts, each decimal, octal (leading 0) or hex (0x); the last part fills all
// the bytes the earlier ones leave. "10.1.258" stores 10 and 1, keeps 258 as the 16-bit rest, and
// so means 10.1.1.2. *address is written only on success.
bool ParseClassicIPv4(const char* text, std::uint32_t* address) {
  std::uint64_t parts[4] = {0, 0, 0, 0};
  int count = 0;
  const char* p = text;
  std::uint64_t value = 0;
  for (;;) {
    // Each part must begin with a digit, so an empty text, "1..2" and "1.2." all fail here.
    if (!IsDigit(*p)) {
      return false;
    }
    value = 0;
    int base = 10;
    if (*p == '0') {
      ++p;
      if (*p == 'x' || *p == 'X') {
        base = 16;
        ++p;
        if (!IsHexDigit(*p)) {
          return false;  // "0x" needs a digit
        }
      } else {
        // The 0 is already consumed, so a lone "0" simply ends as the value 0.
        base = 8;
      }
    }
    for (;;) {
      char c = *p;
      if (IsDigit(c) && !(base == 8 && c > '7')) {
        value = value * base + static_cast<unsigned>(c - '0');
      } else if (IsDigit(c)) {
        return false;  // 8 or 9 in an octal part
      } else if (base == 16 && IsHexDigit(c)) {
        value = value * 16 + static_cast<unsigned>(HexValue(c));
      } else {
        break;
      }
      // Checked after every digit, so the 64-bit value cannot wrap however long the part is.
      if (value > 0xffffffffu) {
        return false;
      }
      ++p;
    }
    if (*p != '.') {
      break;
    }
    // Three parts are stored already, so this dot would start a fifth.
    if (count >= 3) {
      return false;
    }
    // Only parts followed by a dot are stored; the last stays in value, which makes count one less
    // than the number of parts.
    parts[count++] = value;
    ++p;
  }
  // The address may be followed by white space and anything after it.
  if (*p != '\0' && !IsSpace(*p)) {
    return false;
  }
  for (int i = 0; i < count; ++i) {
    if (parts[i] > 0xff) {
      return false;
    }
  }
  std::uint64_t host = 0;
  switch (count) {
    case 0:  // a: 32 bits
      host = value;
      break;
    case 1:  // a.b: 8.24 bits
      if (value > 0xffffff) {
        return false;
      }
      host = (parts[0] << 24) | value;
      break;
    case 2:  // a.b.c: 8.8.16 bits
      if (value > 0xffff) {
        return false;
      }
      host = (parts[0] << 24) | (parts[1] << 16) | value;
      break;
    default:  // a.b.c.d
      if (value > 0xff) {
        return false;
      }
      host = (parts[0] << 24) | (parts[1] << 16) | (parts[2] << 8) | value;
      break;
  }
  const auto h = static_cast<std::uint32_t>(host);
  // Network byte order, independent of the host's byte order.
  unsigned char bytes[4] = {static_cast<unsigned char>(h >> 24),
                            static_cast<unsigned char>(h >> 16), static_cast<unsigned char>(h >> 8),
                            static_cast<unsigned char>(h)};
  std::uint32_t out = 0;
  static_assert(sizeof out == sizeof bytes);
  std::memcpy(&out, bytes, sizeof out);
  *address = out;
  return true;
}

// The strict form: exactly four decimal parts with nothing after them. The bytes are stored in the
// order written, which is network order as in ParseClassicIPv4, and *address is left alone on
// failure.
bool ParseDottedIPv4(const char* text, std::uint32_t* address) {
  unsigned char bytes[4] = {0, 0, 0, 0};
  const char* p = text;
  for (int part = 0; part < 4; ++part) {
    if (part > 0 && *p++ != '.') {
      return false;
    }
    // A lone "0" passes but "01" does not, so no part can be mistaken for octal.
    if (!IsDigit(*p) || (*p == '0' && IsDigit(p[1]))) {
      return false;
    }
    unsigned value = 0;
    for (int digits = 0; IsDigit(*p); ++digits, ++p) {
      value = value * 10 + static_cast<unsigned>(*p - '0');
      if (digits >= 3 || value > 255) {
        return false;
      }
    }
    bytes[part] = static_cast<unsigned char>(value);
  }
  if (*p != '\0') {
    return false;
  }
  std::memcpy(address, bytes, sizeof bytes);
  return true;
}

}  // namespace vantrel::platform
