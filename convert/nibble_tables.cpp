// The tables of the nibble filter (ScanTables::nibbles). Plain code: only the scan kernels
// that look them up need SSSE3.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "patterns/pattern_scanner.h"

namespace colsift {
namespace {

constexpr size_t kBuckets = 8;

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

void FillNibbleTables(ScanTables& tables) {
  // The patterns are upper-cased: a letter takes its lower case too, which differs only in
  // the high half, so the halves' tables keep the filter exact for one head a bucket.
  std::vector<NibbleSets> buckets;
  for (const std::string& text : tables.texts) {
    NibbleSets sets{};
    for (size_t k = 0; k < 3; ++k) {
      if (k >= text.size()) {
        // A shorter pattern takes any byte past its end.
        sets[2 * k] = sets[2 * k + 1] = 0xFFFF;
        continue;
      }
      const auto byte = static_cast<uint8_t>(text[k]);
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
  for (auto& table : tables.nibbles) std::fill(std::begin(table), std::end(table), uint8_t{0});
  for (size_t bucket = 0; bucket < buckets.size(); ++bucket) {
    for (size_t table = 0; table < 6; ++table) {
      for (unsigned half = 0; half < 16; ++half) {
        if ((buckets[bucket][table] >> half) & 1u) {
          tables.nibbles[table][half] =
              static_cast<uint8_t>(tables.nibbles[table][half] | (1u << bucket));
        }
      }
    }
  }
  // The low tables hold the buckets that do not take each half, so that a byte from 128 on,
  // which looks up 0 there, is decided by its high half: exact for the patterns' bytes below
  // 128, and for the others it takes a few more bytes than they have.
  for (size_t table = 0; table < 6; table += 2) {
    for (uint8_t& entry : tables.nibbles[table]) entry = static_cast<uint8_t>(~entry);
  }
}

}  // namespace colsift
