#include "convert/pattern_scanner.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace colsift {
namespace {

constexpr std::array<unsigned char, 256> MakeUpperTable() {
  std::array<unsigned char, 256> table{};
  for (int c = 0; c < 256; ++c) table[static_cast<size_t>(c)] = UpperByte(static_cast<unsigned char>(c));
  return table;
}
constexpr std::array<unsigned char, 256> kUpper = MakeUpperTable();

}  // namespace

bool HasPrintable(const char* data, size_t size) {
  const auto* p = reinterpret_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) {
    // One unsigned compare tests 33 <= c <= 122.
    if (static_cast<unsigned char>(p[i] - 33) <= 122 - 33) return true;
  }
  return false;
}

PatternScanner::PatternScanner(const std::vector<Pattern>& patterns) {
  for (const Pattern& p : patterns) {
    Entry e;
    e.text = p.text;
    if (p.group_column >= 0) e.trigger_bit = static_cast<uint16_t>(1u << p.group_column);
    entries_.push_back(std::move(e));
  }
  // Exclusions first within a bucket, so that a scan stops as early as it can.
  std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
    if (a.text[0] != b.text[0]) return a.text[0] < b.text[0];
    return (a.trigger_bit == 0) && (b.trigger_bit != 0);
  });
  // At most 22 patterns, so indices fit a byte.
  std::array<uint8_t, 256> begin_of_first{};
  for (size_t i = entries_.size(); i-- > 0;) {
    const auto first = static_cast<unsigned char>(entries_[i].text[0]);
    begin_of_first[first] = static_cast<uint8_t>(i + 1);
    if (bucket_end_[first] == 0) bucket_end_[first] = static_cast<uint8_t>(i + 1);
  }
  for (int c = 0; c < 256; ++c) {
    bucket_of_byte_[static_cast<size_t>(c)] = begin_of_first[kUpper[static_cast<size_t>(c)]];
  }
  for (const Entry& e : entries_) {
    const auto first = static_cast<uint8_t>(e.text[0] | 0x20);
    const auto second = static_cast<uint8_t>(e.text.size() > 1 ? (e.text[1] | 0x20) : 0);
    const std::array<uint8_t, 2> head = {first, second};
    if (std::find(folded_heads_.begin(), folded_heads_.end(), head) == folded_heads_.end()) {
      folded_heads_.push_back(head);
    }
  }
}

bool PatternScanner::MatchAt(const unsigned char* at, size_t rest, LineFacts& facts) const {
  const uint8_t bucket = bucket_of_byte_[at[0]];
  if (bucket == 0) return false;
  const size_t end = bucket_end_[kUpper[at[0]]];
  for (size_t k = bucket - 1u; k < end; ++k) {
    const Entry& e = entries_[k];
    const size_t n = e.text.size();
    if (n > rest) continue;
    const auto* pat = reinterpret_cast<const unsigned char*>(e.text.data());
    size_t j = 1;
    while (j < n && kUpper[at[j]] == pat[j]) ++j;
    if (j < n) continue;
    if (e.trigger_bit == 0) {
      facts.excluded = true;
      return true;
    }
    facts.triggered = static_cast<uint16_t>(facts.triggered | e.trigger_bit);
  }
  return false;
}

void PatternScanner::Scan(const char* data, size_t size, LineFacts& facts) const {
  const auto* p = reinterpret_cast<const unsigned char*>(data);
  size_t i = 0;
#if defined(__SSE2__)
  // A position is a candidate when its byte and the next, case folded, equal the first two
  // bytes of some pattern; only candidates are compared in full.
  {
    constexpr size_t kMostHeads = 2 * kPhraseCount;  // 12 phrases and 10 triggers at most
    __m128i firsts[kMostHeads];
    __m128i seconds[kMostHeads];
    __m128i any_second[kMostHeads];
    const size_t heads = std::min(folded_heads_.size(), kMostHeads);
    for (size_t h = 0; h < heads; ++h) {
      firsts[h] = _mm_set1_epi8(static_cast<char>(folded_heads_[h][0]));
      seconds[h] = _mm_set1_epi8(static_cast<char>(folded_heads_[h][1]));
      any_second[h] = _mm_set1_epi8(folded_heads_[h][1] == 0 ? char(-1) : 0);
    }
    const __m128i fold = _mm_set1_epi8(0x20);
    for (; i + 17 <= size; i += 16) {
      const __m128i here =
          _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), fold);
      const __m128i next =
          _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1)), fold);
      __m128i hits = _mm_setzero_si128();
      for (size_t h = 0; h < heads; ++h) {
        const __m128i second_ok = _mm_or_si128(_mm_cmpeq_epi8(next, seconds[h]), any_second[h]);
        hits = _mm_or_si128(hits, _mm_and_si128(_mm_cmpeq_epi8(here, firsts[h]), second_ok));
      }
      auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
      while (mask != 0) {
        const auto bit = static_cast<size_t>(__builtin_ctz(mask));
        if (MatchAt(p + i + bit, size - i - bit, facts)) return;
        mask &= mask - 1;
      }
    }
  }
#endif
  for (; i < size; ++i) {
    if (bucket_of_byte_[p[i]] != 0 && MatchAt(p + i, size - i, facts)) return;
  }
}

}  // namespace colsift
