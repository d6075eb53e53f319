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
  const __m128i high = _mm_and_si128(_mm_srli_epi16(bytes, 4), _mm_set1_epi8(0x0F));
  return _mm_andnot_si128(_mm_shuffle_epi8(low_table, bytes), _mm_shuffle_epi8(high_table, high));
}

// The bytes a bucket of the filter takes at each of three places, as the sets of their low
// and high halves: bit v of halves[2 * k] when the low half v may stand at place k, and of
// halves[2 * k + 1] for the high half.
using NibbleSets = std::array<uint16_t, 6>;

// How many three-byte sequences the bucket takes.
uint64_t Takes(const NibbleSets& sets) {
  uint64_t count = 1;
  for (const uint16_t set : sets) count *= static_cast<uint64_t>(__builtin_popcount(set));
  return count;
}

NibbleSets Merged(const NibbleSets& a, const NibbleSets& b) {
  NibbleSets merged{};
  for (size_t k = 0; k < merged.size(); ++k) merged[k] = static_cast<uint16_t>(a[k] | b[k]);
  return merged;
}

}  // namespace

bool PatternScanner::SetUpNibbleFilter() {
  if (!__builtin_cpu_supports("ssse3")) return false;
  // The patterns are upper-cased: a letter takes its lower case too, which differs only in
  // the high half, so the halves' tables keep the filter exact for one head a bucket.
  std::vector<NibbleSets> buckets;
  for (const Entry& e : entries_) {
    NibbleSets sets{};
    for (size_t k = 0; k < 3; ++k) {
      if (k >= e.text.size()) {
        // A shorter pattern takes any byte past its end.
        sets[2 * k] = sets[2 * k + 1] = 0xFFFF;
        continue;
      }
      const auto byte = static_cast<uint8_t>(e.text[k]);
      sets[2 * k] = static_cast<uint16_t>(1u << (byte & 15u));
      sets[2 * k + 1] = static_cast<uint16_t>(1u << (byte >> 4u));
      if (byte >= 'A' && byte <= 'Z') sets[2 * k + 1] |= static_cast<uint16_t>(1u << ((byte >> 4u) + 2u));
    }
    if (std::find(buckets.begin(), buckets.end(), sets) == buckets.end()) buckets.push_back(sets);
  }
  // More heads than buckets: merge the two whose union takes the fewest sequences beyond
  // those of its parts, till the heads fit.
  while (buckets.size() > kBuckets) {
    size_t best_a = 0;
    size_t best_b = 1;
    uint64_t best_cost = ~uint64_t{0};
    for (size_t a = 0; a < buckets.size(); ++a) {
      for (size_t b = a + 1; b < buckets.size(); ++b) {
        const uint64_t cost = Takes(Merged(buckets[a], buckets[b])) - Takes(buckets[a]) -
                              Takes(buckets[b]);
        if (cost < best_cost) {
          best_cost = cost;
          best_a = a;
          best_b = b;
        }
      }
    }
    buckets[best_a] = Merged(buckets[best_a], buckets[best_b]);
    buckets.erase(buckets.begin() + static_cast<std::ptrdiff_t>(best_b));
  }
  for (auto& table : nibbles_) {
    for (uint8_t& entry : table) entry = 0;
  }
  for (size_t bucket = 0; bucket < buckets.size(); ++bucket) {
    for (size_t table = 0; table < 6; ++table) {
      for (unsigned half = 0; half < 16; ++half) {
        if ((buckets[bucket][table] >> half) & 1u) {
          nibbles_[table][half] = static_cast<uint8_t>(nibbles_[table][half] | (1u << bucket));
        }
      }
    }
  }
  // The low tables hold the buckets that do not take each half, so that a byte from 128 on,
  // which looks up 0 there, is decided by its high half: exact for the patterns' bytes below
  // 128, and for the others it takes a few more bytes than they have.
  for (size_t table = 0; table < 6; table += 2) {
    for (uint8_t& entry : nibbles_[table]) entry = static_cast<uint8_t>(~entry);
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
  const __m128i third_low = table(4);
  const __m128i third_high = table(5);
  const auto filter = [&](const unsigned char* at) -> unsigned {
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
    const __m128i third = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 2));
    const __m128i all = _mm_and_si128(
        _mm_and_si128(Buckets(here, first_low, first_high),
                      Buckets(second, second_low, second_high)),
        Buckets(third, third_low, third_high));
    return ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(all, _mm_setzero_si128()))) &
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
