// The nibble filter of the line scan. This file alone is built for SSSE3 (for its byte
// shuffle); the scanner chooses it only after asking the processor.
#include <array>
#include <cstdint>
#include <vector>

#include "convert/pattern_scanner.h"

#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#define COLSIFT_NIBBLE_FILTER 1
#include <emmintrin.h>
#include <tmmintrin.h>
#pragma GCC target("ssse3")
#endif

#include "convert/line_scan_loop.h"

namespace colsift {

#if defined(COLSIFT_NIBBLE_FILTER)
namespace {

constexpr size_t kBuckets = 8;

// A bit for each bucket whose byte `bytes` matches, looked up by both halves of each byte.
inline __m128i Buckets(__m128i bytes, const uint8_t* low_table, const uint8_t* high_table) {
  const __m128i low_half = _mm_set1_epi8(0x0F);
  const __m128i low = _mm_and_si128(bytes, low_half);
  const __m128i high = _mm_and_si128(_mm_srli_epi16(bytes, 4), low_half);
  return _mm_and_si128(
      _mm_shuffle_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(low_table)), low),
      _mm_shuffle_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(high_table)), high));
}

}  // namespace

bool PatternScanner::SetUpNibbleFilter(const std::vector<std::array<uint8_t, 2>>& heads) {
  if (!__builtin_cpu_supports("ssse3")) return false;
  for (auto& table : nibbles_) {
    for (uint8_t& entry : table) entry = 0;
  }
  for (size_t h = 0; h < heads.size(); ++h) {
    const auto bit = static_cast<uint8_t>(1u << (h % kBuckets));
    const uint8_t first = heads[h][0];
    const uint8_t second = heads[h][1];
    nibbles_[0][first & 15] |= bit;
    nibbles_[1][first >> 4] |= bit;
    for (size_t half = 0; half < 16; ++half) {
      // A pattern of one byte takes any byte after it.
      if (second == 0 || half == (second & 15u)) nibbles_[2][half] |= bit;
      if (second == 0 || half == (second >> 4u)) nibbles_[3][half] |= bit;
    }
  }
  return true;
}

size_t PatternScanner::ScanLinesByNibbles(const unsigned char* p, size_t from, size_t end,
                                          ScannedLine* lines, size_t room, size_t& next) const {
  const auto filter = [this](const unsigned char* at) -> unsigned {
    // Case folded as the pair filter folds: bit 5 set in every byte.
    const __m128i fold = _mm_set1_epi8(0x20);
    const __m128i here =
        _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), fold);
    const __m128i after =
        _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1)), fold);
    const __m128i both = _mm_and_si128(Buckets(here, nibbles_[0], nibbles_[1]),
                                       Buckets(after, nibbles_[2], nibbles_[3]));
    return ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(both, _mm_setzero_si128()))) &
           0xFFFFu;
  };
  return ScanLinesLoop(filter, p, from, end, lines, room, next);
}

#else

bool PatternScanner::SetUpNibbleFilter(const std::vector<std::array<uint8_t, 2>>&) {
  return false;
}

size_t PatternScanner::ScanLinesByNibbles(const unsigned char* p, size_t from, size_t end,
                                          ScannedLine* lines, size_t room, size_t& next) const {
  return ScanLinesPlain(p, from, end, lines, room, next);
}

#endif

}  // namespace colsift
