#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "convert/conversion_plan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Cutting and copying of values, 16 bytes at a time where the memory around them may be read;
// inline, since the line builder calls them for every field of every line.
namespace colsift {

// Bytes that the writers below may store past the end of what they write: callers reserve
// this much more room in the output than the values need.
inline constexpr size_t kValueOverwrite = 32;

// The cut of `length` bytes from the 0-based `offset` of `line`; empty past its end.
inline std::string_view CutAt(std::string_view line, size_t offset, size_t length) {
  if (offset >= line.size()) return {};
  return line.substr(offset, length);
}

namespace value_copy_detail {

inline bool IsNumericByte(char c) { return c == '-' || c == '.' || (c >= '0' && c <= '9'); }

inline char* CopyNumericBytesOneByOne(char* out, std::string_view value) {
  char* const start = out;
  for (char c : value) {
    *out = c;
    out += IsNumericByte(c) ? 1 : 0;  // no branch to mispredict on mixed text
  }
  if (out == start) *out++ = '0';
  return out;
}

#if defined(__SSE2__)
inline __m128i Load(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store(char* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// The low `n` bits (n at most 16).
inline unsigned LowBits(size_t n) { return (1u << n) - 1u; }

// A bit for each of the 16 bytes at `p` that is not a space.
inline unsigned NonSpaceMask(const char* p) {
  return ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(Load(p), _mm_set1_epi8(' ')))) &
         0xFFFFu;
}

// A bit for each byte of `v` that is "-", "." or a digit: 0x2D..0x39 but "/".
inline unsigned NumericMask(__m128i v) {
  const __m128i shifted = _mm_sub_epi8(v, _mm_set1_epi8('-'));
  const __m128i in_range = _mm_cmpeq_epi8(_mm_min_epu8(shifted, _mm_set1_epi8('9' - '-')), shifted);
  const __m128i slash = _mm_cmpeq_epi8(v, _mm_set1_epi8('/'));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(slash, in_range)));
}

inline unsigned HighestBit(unsigned mask) {
  return 31u - static_cast<unsigned>(__builtin_clz(mask));
}
#endif

}  // namespace value_copy_detail

// CutAt trimmed of spaces. `readable_end` is the end of the memory that may be read, at or
// past the end of the line; with 16 bytes to spare past the cut, the bytes are tested 16 at a
// time.
inline std::string_view CutTrimmed(std::string_view line, size_t offset, size_t length,
                                   const char* readable_end) {
  using namespace value_copy_detail;
  const std::string_view cut = CutAt(line, offset, length);
#if defined(__SSE2__)
  const char* const a = cut.data();
  const char* const b = a + cut.size();
  if (cut.empty() || readable_end - b < 16) return TrimSpaces(cut);
  // The first byte that is not a space, 16 at a time from the front.
  const char* p = a;
  unsigned front;
  for (;;) {
    front = NonSpaceMask(p);
    if (b - p < 16) front &= LowBits(static_cast<size_t>(b - p));
    if (front != 0) break;
    p += 16;
    if (p >= b) return {};
  }
  const char* const first = p + __builtin_ctz(front);
  // The last one, 16 at a time from the back down to the window of the first.
  const char* q = b;
  while (q - p > 16) {
    const unsigned back = NonSpaceMask(q - 16);
    if (back != 0) return {first, static_cast<size_t>(q - 16 + HighestBit(back) + 1 - first)};
    q -= 16;
  }
  const unsigned back = front & LowBits(static_cast<size_t>(q - p));
  return {first, static_cast<size_t>(p + HighestBit(back) + 1 - first)};
#else
  (void)readable_end;
  return TrimSpaces(cut);
#endif
}

// Copies `value` to `out`; returns the end. May store up to kValueOverwrite bytes past it and,
// when memory up to `readable_end` may be read, read past the value.
inline char* CopyValue(char* out, std::string_view value, const char* readable_end) {
  using namespace value_copy_detail;
  const size_t n = value.size();
#if defined(__SSE2__)
  if (n != 0 && n <= 32 && readable_end - value.data() >= 32) {
    Store(out, Load(value.data()));
    Store(out + 16, Load(value.data() + 16));
    return out + n;
  }
#else
  (void)readable_end;
#endif
  if (n != 0) std::memcpy(out, value.data(), n);
  return out + n;
}

// Writes the "-", "." and digits of `value`, or "0" when it holds none; returns the end. The
// same overwrite and reading rules as CopyValue.
inline char* CopyNumericBytes(char* out, std::string_view value, const char* readable_end) {
  using namespace value_copy_detail;
  const size_t n = value.size();
#if defined(__SSE2__)
  if (n != 0 && n <= 16 && readable_end - value.data() >= 32) {
    const __m128i bytes = Load(value.data());
    const unsigned kept = NumericMask(bytes) & LowBits(n);
    if (kept == LowBits(n)) {  // a plain number
      Store(out, bytes);
      return out + n;
    }
    if (kept == 0) {
      *out = '0';
      return out + 1;
    }
    // Padding before and after the number goes at once; the runs between the bytes dropped
    // inside it (thousands separators) are copied as one 16-byte store each.
    size_t from = static_cast<size_t>(__builtin_ctz(kept));
    const size_t to = HighestBit(kept) + 1;
    unsigned dropped = ~kept & LowBits(to);
    dropped &= ~LowBits(from);
    while (dropped != 0) {
      const auto at = static_cast<size_t>(__builtin_ctz(dropped));
      Store(out, Load(value.data() + from));
      out += at - from;
      from = at + 1;
      dropped &= dropped - 1;
    }
    Store(out, Load(value.data() + from));
    return out + (to - from);
  }
#else
  (void)readable_end;
#endif
  return CopyNumericBytesOneByOne(out, value);
}

}  // namespace colsift
