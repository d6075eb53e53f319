#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include <emmintrin.h>

namespace colsift {

// True when every byte of `text` is below 0x80. ASCII reads the same in every single-byte
// code page and in UTF-8, so such a line needs no decoding and each of its bytes is one
// column: the conversion keeps its byte-wise way for it. Inline: the engine asks it of every
// line.
inline bool IsAscii(std::string_view text) {
  const char* p = text.data();
  size_t n = text.size();
  for (; n >= 32; p += 32, n -= 32) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    if (_mm_movemask_epi8(_mm_or_si128(a, b)) != 0) return false;
  }
  uint64_t high = 0;  // the high bits seen, kept apart from the loop's early exit
  for (; n >= 8; p += 8, n -= 8) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    high |= word;
  }
  for (; n > 0; ++p, --n) high |= static_cast<unsigned char>(*p);
  return (high & 0x8080808080808080ull) == 0;
}

// The number of bytes below 0x80 at the start of `text`, 16 at a time: the decoders and the
// column measure copy such runs whole.
inline size_t AsciiPrefixLength(std::string_view text) {
  const char* const start = text.data();
  const char* p = start;
  size_t n = text.size();
  for (; n >= 16; p += 16, n -= 16) {
    const int high = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    if (high != 0) return static_cast<size_t>(p - start) + static_cast<size_t>(__builtin_ctz(high));
  }
  for (; n > 0 && static_cast<unsigned char>(*p) < 0x80; ++p, --n) {
  }
  return static_cast<size_t>(p - start);
}

}  // namespace colsift
