// Where a byte stands in 64 bytes of a log's text, as the bits of a word: a
// look at many bytes at once costs less than a branch per line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vantrel::link {

inline constexpr std::size_t kMaskBlock = 64;

// Bit k set where block[k] is `byte`, for the kMaskBlock bytes at `block`.
inline std::uint64_t ByteMask(const char* block, char byte) {
#if defined(__SSE2__)
  // Sixteen bytes compared at once: the compiler makes no such code of the
  // loop below.
  const __m128i wanted = _mm_set1_epi8(byte);
  std::uint64_t mask = 0;
  for (std::size_t at = 0; at < kMaskBlock; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + at));
    const auto bits = static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)));
    mask |= std::uint64_t{bits} << at;
  }
  return mask;
#else
  std::uint64_t mask = 0;
  for (std::size_t k = 0; k < kMaskBlock; ++k) {
    mask |= std::uint64_t{block[k] == byte} << k;
  }
  return mask;
#endif
}

// The block of `n` bytes (at most kMaskBlock) at `from` as kMaskBlock bytes
// to mask: `from` itself when it is whole, else its bytes copied to
// `padding` and followed by zero bytes, none of which the masks look for.
inline const char* WholeBlock(const char* from, std::size_t n, char (&padding)[kMaskBlock]) {
  if (n == kMaskBlock) {
    return from;
  }
  std::memset(padding, 0, sizeof padding);
  std::memcpy(padding, from, n);
  return padding;
}

}  // namespace vantrel::link
