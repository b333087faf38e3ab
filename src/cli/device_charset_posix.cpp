// The device code page through iconv (part of the C library on Linux).
#include <iconv.h>

#include <cerrno>

#include "cli/device_charset.h"

namespace vantrel::cli {

namespace {

// iconv_open's failure value, (iconv_t)-1 as the C library defines it.
bool Failed(iconv_t converter) {
  return converter == reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)
}

// Converts the whole input or fails with the offset of the first byte that
// did not convert in *failedAt (the input's size when it is unknown).
bool Convert(std::string_view in, const char* to, const char* from, std::string* out,
             std::size_t* failedAt) {
  const iconv_t converter = iconv_open(to, from);
  if (Failed(converter)) {
    *failedAt = in.size();
    return false;
  }
  out->clear();
  char* inPointer = const_cast<char*>(in.data());
  std::size_t inLeft = in.size();
  char buffer[1024];
  bool ok = true;
  // The last round, with no input, ends a stateful encoding's shift state.
  for (bool flushed = false; ok && !flushed;) {
    char* outPointer = buffer;
    std::size_t outLeft = sizeof buffer;
    std::size_t done = inLeft > 0 ? iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft)
                                  : iconv(converter, nullptr, nullptr, &outPointer, &outLeft);
    out->append(buffer, outPointer - buffer);
    if (done != static_cast<std::size_t>(-1)) {
      flushed = inLeft == 0 && done == 0 && outPointer == buffer;
      continue;
    }
    if (errno == E2BIG) {
      continue;
    }
    *failedAt = in.size() - inLeft;
    ok = false;
  }
  iconv_close(converter);
  return ok;
}

}  // namespace

bool IsKnownDeviceCharset(const std::string& charset) {
  // iconv takes "" as the locale's code page, which is not the unit's.
  if (charset.empty()) {
    return false;
  }
  const iconv_t decoder = iconv_open("UTF-8", charset.c_str());
  if (Failed(decoder)) {
    return false;
  }
  iconv_close(decoder);
  const iconv_t encoder = iconv_open(charset.c_str(), "UTF-8");
  if (Failed(encoder)) {
    return false;
  }
  iconv_close(encoder);
  return true;
}

bool DecodeDeviceText(std::string_view bytes, const std::string& charset, std::string* utf8,
                      std::string* error) {
  std::size_t failedAt = 0;
  if (!Convert(bytes, "UTF-8", charset.c_str(), utf8, &failedAt)) {
    *error = DecodeError(charset, failedAt);
    return false;
  }
  return true;
}

bool EncodeDeviceText(std::string_view utf8, const std::string& charset, std::string* bytes,
                      std::string* error) {
  std::size_t failedAt = 0;
  if (!Convert(utf8, charset.c_str(), "UTF-8", bytes, &failedAt)) {
    *error = EncodeError(charset, failedAt);
    return false;
  }
  return true;
}

}  // namespace vantrel::cli
