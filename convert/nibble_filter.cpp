// The nibble filter of the line scan. This file alone is built for SSSE3 (for its byte
// shuffle); the scanner chooses it only after asking the processor.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "convert/pattern_scanner.h"

#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#define COLSIFT_NIBBLE_FILTER 1
#include <emmintrin.h>
#include <tmmintrin.h>
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("ssse3"))), apply_to = function)
#else
#pragma GCC target("ssse3")
#endif
#endif

#include "convert/line_scan_loop.h"

namespace colsift {

#if defined(COLSIFT_NIBBLE_FILTER)
namespace {

constexpr size_t kBuckets = 8;

// A bit for each bucket whose byte `bytes` matches, looked up by both halves of each byte.
inline __m128i Buckets(__m128i bytes, __m128i low_table, __m128i high_table) {
  const __m128i low_half = _mm_set1_epi8(0x0F);
  const __m128i low = _mm_and_si128(bytes, low_half);
  const __m128i high = _mm_and_si128(_mm_srli_epi16(bytes, 4), low_half);
  return _mm_and_si128(_mm_shuffle_epi8(low_table, low), _mm_shuffle_epi8(high_table, high));
}

}  // namespace

bool PatternScanner::SetUpNibbleFilter() {
  if (!__builtin_cpu_supports("ssse3")) return false;
  for (auto& table : nibbles_) {
    for (uint8_t& entry : table) entry = 0;
  }
  // The patterns are upper-cased: a letter takes its lower case too, which differs only in
  // the high half, so the halves' tables keep the filter exact for one head a bucket.
  const auto add_byte = [this](size_t table, uint8_t byte, uint8_t bit) {
    nibbles_[table][byte & 15u] |= bit;
    nibbles_[table + 1][byte >> 4u] |= bit;
    if (byte >= 'A' && byte <= 'Z') nibbles_[table + 1][(byte >> 4u) + 2u] |= bit;
  };
  std::vector<std::array<uint8_t, 2>> heads;
  for (const Entry& e : entries_) {
    const std::array<uint8_t, 2> head = {static_cast<uint8_t>(e.text[0]),
                                         static_cast<uint8_t>(e.text.size() > 1 ? e.text[1] : 0)};
    bool any_second = e.text.size() == 1;
    if (std::find(heads.begin(), heads.end(), head) != heads.end() && !any_second) continue;
    heads.push_back(head);
    const auto bit = static_cast<uint8_t>(1u << ((heads.size() - 1) % kBuckets));
    add_byte(0, head[0], bit);
    if (any_second) {
      // A pattern of one byte takes any byte after it.
      for (size_t half = 0; half < 16; ++half) {
        nibbles_[2][half] |= bit;
        nibbles_[3][half] |= bit;
      }
    } else {
      add_byte(2, head[1], bit);
    }
  }
  return true;
}

size_t PatternScanner::ScanLinesByNibbles(const unsigned char* p, size_t from, size_t end,
                                          ScannedLine* lines, size_t room, size_t& next) const {
  // The tables are loaded once, for the filter to keep in registers.
  const auto table = [this](size_t k) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(nibbles_[k]));
  };
  const __m128i first_low = table(0);
  const __m128i first_high = table(1);
  const __m128i second_low = table(2);
  const __m128i second_high = table(3);
  const auto filter = [&](const unsigned char* at) -> unsigned {
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
    const __m128i both = _mm_and_si128(Buckets(here, first_low, first_high),
                                       Buckets(after, second_low, second_high));
    return ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(both, _mm_setzero_si128()))) &
           0xFFFFu;
  };
  const auto bits_at = [&filter](const unsigned char* at) { return BitsBy16(filter, at); };
  return ScanLinesLoop(bits_at, p, from, end, lines, room, next);
}

#else

bool PatternScanner::SetUpNibbleFilter() {
  return false;
}

size_t PatternScanner::ScanLinesByNibbles(const unsigned char* p, size_t from, size_t end,
                                          ScannedLine* lines, size_t room, size_t& next) const {
  return ScanLinesPlain(p, from, end, lines, room, next);
}

#endif

}  // namespace colsift

#if defined(COLSIFT_NIBBLE_FILTER) && defined(__clang__)
#pragma clang attribute pop
#endif
