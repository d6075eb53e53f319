#pragma once

// The byte classes the scanner and the line builder test, each written once in its scalar,
// 16-byte (SSE2), 32-byte (AVX2) and 64-byte (AVX-512) forms side by side:
//   printable  33..122, the bytes that make a line not blank;
//   numeric    "-", "." and the digits, the bytes an "N" value keeps;
//   space      the byte that trimming drops.
// A kernel file includes this inside its target switch (kernel_target_begin.h), so that its
// copy lies in its level's namespace and is built for it; elsewhere the copy is baseline code
// in colsift::baseline. The 32-byte forms exist only in the AVX2 and AVX-512 kernels, the
// 64-byte ones (the scanner's, compares into mask registers) only in the AVX-512 kernels.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <immintrin.h>

#if defined(COLSIFT_KERNEL_NS)
#define COLSIFT_BYTE_CLASSES_NS COLSIFT_KERNEL_NS
#else
#define COLSIFT_BYTE_CLASSES_NS baseline
#endif

namespace colsift::COLSIFT_BYTE_CLASSES_NS {

// One unsigned compare each.
inline bool IsPrintableByte(unsigned char c) {
  return static_cast<unsigned char>(c - 33) <= 122 - 33;
}
inline bool IsNumericByte(char c) {
  return c == '-' || c == '.' || static_cast<unsigned char>(c - '0') <= 9;
}
inline bool IsSpaceByte(char c) { return c == ' '; }

inline __m128i Load16(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
inline void Store16(void* p, __m128i v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }

// The tests of 16 bytes at once, a bit a byte. The constants are made once, when the caller
// makes the object, so that a loop keeps them in registers.
struct ByteClasses16 {
  ByteClasses16()
      : space(_mm_set1_epi8(' ')),
        slash(_mm_set1_epi8('/')),
        numeric_shift(_mm_set1_epi8(static_cast<char>(0x80 - '-'))),
        numeric_limit(_mm_set1_epi8(static_cast<char>(-128 + ('9' - '-') + 1))),
        printable_shift(_mm_set1_epi8(static_cast<char>(128 - 33))),
        printable_limit(_mm_set1_epi8(static_cast<char>(-128 + (122 - 33) + 1))) {}

  static unsigned Bits(__m128i mask) { return static_cast<unsigned>(_mm_movemask_epi8(mask)); }
  static unsigned Equal(__m128i v, char c) { return Bits(_mm_cmpeq_epi8(v, _mm_set1_epi8(c))); }

  // Moved up by 95, 33..122 are the bytes that wrap to -128..-39 as signed ones.
  unsigned Printable(__m128i v) const {
    return Bits(_mm_cmpgt_epi8(printable_limit, _mm_add_epi8(v, printable_shift)));
  }
  // Moved up likewise, "-" to "9" (0x2D to 0x39) are -128 to -116; "/" among them is not.
  unsigned Numeric(__m128i v) const {
    const __m128i in_range = _mm_cmpgt_epi8(numeric_limit, _mm_add_epi8(v, numeric_shift));
    return Bits(_mm_andnot_si128(_mm_cmpeq_epi8(v, slash), in_range));
  }
  unsigned NonSpace(__m128i v) const { return Bits(_mm_cmpeq_epi8(v, space)) ^ 0xFFFFu; }

  __m128i space;
  __m128i slash;
  __m128i numeric_shift;
  __m128i numeric_limit;
  __m128i printable_shift;
  __m128i printable_limit;
};

#if defined(COLSIFT_KERNEL_WIDE)
inline __m256i Load32(const void* p) {
  return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}
inline void Store32(void* p, __m256i v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }

// ByteClasses16 over 32 bytes.
struct ByteClasses32 {
  ByteClasses32()
      : space(_mm256_set1_epi8(' ')),
        slash(_mm256_set1_epi8('/')),
        numeric_shift(_mm256_set1_epi8(static_cast<char>(0x80 - '-'))),
        numeric_limit(_mm256_set1_epi8(static_cast<char>(-128 + ('9' - '-') + 1))),
        printable_shift(_mm256_set1_epi8(static_cast<char>(128 - 33))),
        printable_limit(_mm256_set1_epi8(static_cast<char>(-128 + (122 - 33) + 1))) {}

  static uint32_t Bits(__m256i mask) { return static_cast<uint32_t>(_mm256_movemask_epi8(mask)); }
  static uint32_t Equal(__m256i v, char c) {
    return Bits(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(c)));
  }

  uint32_t Printable(__m256i v) const {
    return Bits(_mm256_cmpgt_epi8(printable_limit, _mm256_add_epi8(v, printable_shift)));
  }
  uint32_t Numeric(__m256i v) const {
    const __m256i in_range = _mm256_cmpgt_epi8(numeric_limit, _mm256_add_epi8(v, numeric_shift));
    return Bits(_mm256_andnot_si256(_mm256_cmpeq_epi8(v, slash), in_range));
  }
  uint32_t NonSpace(__m256i v) const { return ~Bits(_mm256_cmpeq_epi8(v, space)); }

  __m256i space;
  __m256i slash;
  __m256i numeric_shift;
  __m256i numeric_limit;
  __m256i printable_shift;
  __m256i printable_limit;
};
#endif

#if defined(COLSIFT_KERNEL_AVX512)
inline __m512i Load64(const void* p) { return _mm512_loadu_si512(p); }

// The scanner's tests of ByteClasses16 over 64 bytes, each one compare into a mask.
struct ByteClasses64 {
  ByteClasses64()
      : printable_shift(_mm512_set1_epi8(static_cast<char>(128 - 33))),
        printable_limit(_mm512_set1_epi8(static_cast<char>(-128 + (122 - 33) + 1))) {}

  static uint64_t Equal(__m512i v, char c) {
    return _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(c));
  }
  uint64_t Printable(__m512i v) const {
    return _mm512_cmpgt_epi8_mask(printable_limit, _mm512_add_epi8(v, printable_shift));
  }

  __m512i printable_shift;
  __m512i printable_limit;
};
#endif

}  // namespace colsift::COLSIFT_BYTE_CLASSES_NS

#undef COLSIFT_BYTE_CLASSES_NS
