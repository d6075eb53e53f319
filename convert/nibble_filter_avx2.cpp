// The nibble filter of the line scan, 32 bytes at a time. This file alone is built for AVX2;
// the scanner chooses it only after asking the processor. It uses no standard library
// template, so that nothing built here for AVX2 can stand in for a baseline copy elsewhere.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "convert/pattern_scanner.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define COLSIFT_AVX2_FILTER 1
#include <immintrin.h>
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC target("avx2")
#endif
#endif

#include "convert/line_scan_loop.h"

namespace colsift {

#if defined(COLSIFT_AVX2_FILTER)
namespace {

// The tables of PatternScanner's nibble filter, each in both halves of a register.
struct NibbleTables {
  __m256i first_low;
  __m256i first_high;
  __m256i second_low;
  __m256i second_high;
  __m256i third_low;
  __m256i third_high;
};

inline __m256i Load32(const unsigned char* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

inline __m256i Spread(const uint8_t* table) {
  return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(table)));
}

inline uint64_t Bits32(__m256i mask) {
  return uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(mask))};
}

// A bit for each bucket whose byte `bytes` matches, looked up by both halves of each byte.
inline __m256i Buckets(__m256i bytes, __m256i low_table, __m256i high_table) {
  const __m256i high = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), _mm256_set1_epi8(0x0F));
  return _mm256_andnot_si256(_mm256_shuffle_epi8(low_table, bytes),
                             _mm256_shuffle_epi8(high_table, high));
}

// ScanBits of the 64 bytes at `at`, reading two bytes past them.
inline ScanBits BitsBy32(const NibbleTables& tables, const unsigned char* at) {
  const __m256i cr = _mm256_set1_epi8('\r');
  const __m256i lf = _mm256_set1_epi8('\n');
  ScanBits bits;
  for (unsigned k = 0; k < 2; ++k) {
    const __m256i bytes = Load32(at + 32 * k);
    const __m256i second = Load32(at + 32 * k + 1);
    const __m256i third = Load32(at + 32 * k + 2);
    const unsigned shift = 32 * k;
    bits.cr |= Bits32(_mm256_cmpeq_epi8(bytes, cr)) << shift;
    bits.lf |= Bits32(_mm256_cmpeq_epi8(bytes, lf)) << shift;
    const __m256i all = _mm256_and_si256(
        _mm256_and_si256(Buckets(bytes, tables.first_low, tables.first_high),
                         Buckets(second, tables.second_low, tables.second_high)),
        Buckets(third, tables.third_low, tables.third_high));
    bits.candidates |=
        (Bits32(_mm256_cmpeq_epi8(all, _mm256_setzero_si256())) ^ 0xFFFFFFFFu) << shift;
    // Moved up by 95, 33..122 are the bytes that wrap to -128..-39 as signed ones.
    const __m256i moved = _mm256_add_epi8(bytes, _mm256_set1_epi8(128 - 33));
    const __m256i in_range = _mm256_cmpgt_epi8(_mm256_set1_epi8(-128 + (122 - 33) + 1), moved);
    bits.printable |= Bits32(in_range) << shift;
  }
  return bits;
}

}  // namespace

bool PatternScanner::Avx2Available() {
  return __builtin_cpu_supports("avx2");
}

size_t PatternScanner::ScanLinesByNibblesAvx2(const unsigned char* p, size_t from, size_t end,
                                              ScannedLine* lines, size_t room,
                                              size_t& next) const {
  const NibbleTables tables = {Spread(nibbles_[0]), Spread(nibbles_[1]), Spread(nibbles_[2]),
                               Spread(nibbles_[3]), Spread(nibbles_[4]), Spread(nibbles_[5])};
  const auto bits_at = [&tables](const unsigned char* at) { return BitsBy32(tables, at); };
  return ScanLinesLoop(bits_at, p, from, end, lines, room, next);
}

#else

bool PatternScanner::Avx2Available() {
  return false;
}

size_t PatternScanner::ScanLinesByNibblesAvx2(const unsigned char* p, size_t from, size_t end,
                                              ScannedLine* lines, size_t room,
                                              size_t& next) const {
  return ScanLinesByNibbles(p, from, end, lines, room, next);
}

#endif

}  // namespace colsift

#if defined(COLSIFT_AVX2_FILTER) && defined(__clang__)
#pragma clang attribute pop
#endif
