/*
 * Looks for a set of patterns in lines of text without regard to letter case, and finds the line
 * ends and printable bytes on the way. The constructor sorts the patterns into buckets by first
 * byte, builds the lookup tables and picks the scan functions by the number of distinct two-byte
 * heads and the vector level. A vector scan first marks candidate positions with a cheap filter,
 * and only those are compared in full. Without SSE2, lines are scanned byte by byte through the
 * bucket table.
 */
#include "convert/pattern_scanner.h"

#include <algorithm>
#include <utility>

#include "convert/line_scan_loop.h"

namespace colsift {
namespace {

// Folds the line's bytes only, so the pattern texts must already be upper-case for a compare to
// succeed.
constexpr std::array<unsigned char, 256> MakeUpperTable() {
  std::array<unsigned char, 256> table{};
  for (int c = 0; c < 256; ++c) table[static_cast<size_t>(c)] = UpperByte(static_cast<unsigned char>(c));
  return table;
}
constexpr std::array<unsigned char, 256> kUpper = MakeUpperTable();

// One unsigned compare tests 33 <= c <= 122.
bool IsPrintable(unsigned char c) { return static_cast<unsigned char>(c - 33) <= 122 - 33; }

#if defined(__SSE2__)
// `p` must lie on a 16-byte boundary, or the load may fault; this binds the alignment of the head
// tables.
inline __m128i LoadAligned(const uint8_t* p) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(p));
}
#endif

}  // namespace

bool HasPrintable(const char* data, size_t size) {
  const auto* p = reinterpret_cast<const unsigned char*>(data);
  size_t i = 0;
#if defined(__SSE2__)
  // Most lines hold a printable byte among their first few, so test those before a vector.
  for (; i < size && i < 4; ++i) {
    if (IsPrintable(p[i])) return true;
  }
  for (; i + 16 <= size; i += 16) {
    if (PrintableMask(p + i) != 0) return true;
  }
  // The last window may overlap bytes already tested, which is harmless as none of them was
  // printable. With 30 bytes the loop stops at i = 20 and this tests bytes 14 to 29. Lines under
  // 16 bytes go to the byte loop instead.
  if (size >= 16 && i < size) return PrintableMask(p + size - 16) != 0;
#endif
  for (; i < size; ++i) {
    if (IsPrintable(p[i])) return true;
  }
  return false;
}

// Returns `end` when there is no line end. The vector form loads 16 bytes at a time, so up to 15
// bytes past `end` must be readable; hits there are masked off, as with 5 bytes left, where the
// mask keeps bits 0 to 4.
size_t FindLineEnd(const char* block, size_t from, size_t end) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  for (size_t i = from; i < end; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + i));
    auto mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf))));
    if (end - i < 16) mask &= (1u << (end - i)) - 1u;
    if (mask != 0) return i + static_cast<size_t>(__builtin_ctz(mask));
  }
  return end;
#else
  for (size_t i = from; i < end; ++i) {
    if (block[i] == '\r' || block[i] == '\n') return i;
  }
  return end;
#endif
}

PatternScanner::PatternScanner(const std::vector<Pattern>& patterns,
                               [[maybe_unused]] VectorLevel widest) {
  for (const Pattern& p : patterns) {
    Entry e;
    e.text = p.text;
    // A trigger bit of 0 marks an exclusion in the code below. The column must be under 16 for its
    // bit to survive the cast.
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
  // Indices are stored plus one, so that 0 means no pattern starts with the byte. Going backwards,
  // the last store leaves the lowest index, while the end is set only on the first visit. For
  // "AB", "AC", "B", the letter A gets begin 1 and end 2, which stands for entries 0 and 1.
  for (size_t i = entries_.size(); i-- > 0;) {
    const auto first = static_cast<unsigned char>(entries_[i].text[0]);
    begin_of_first[first] = static_cast<uint8_t>(i + 1);
    if (bucket_end_[first] == 0) bucket_end_[first] = static_cast<uint8_t>(i + 1);
  }
  for (int c = 0; c < 256; ++c) {
    const auto upper = kUpper[static_cast<size_t>(c)];
    bucket_of_byte_[static_cast<size_t>(c)] = begin_of_first[upper];
    // Packs the bucket's bounds into one word, the first index low and the end high: entries 0 and
    // 1 give 2 << 16. A real range is never 0, since its end is at least 1.
    if (begin_of_first[upper] != 0) {
      probe_range_[static_cast<size_t>(c)] =
          (begin_of_first[upper] - 1u) | (uint32_t{bucket_end_[upper]} << 16u);
    }
  }
  for (size_t k = 0; k < entries_.size(); ++k) {
    const Entry& e = entries_[k];
    Probe probe;
    probe.length = e.text.size();
    const size_t head = std::min(e.text.size(), kProbeBytes);
    for (size_t j = 0; j < head; ++j) {
      // Puts byte j where a little-endian load puts it, so "ABC" becomes 0x434241 with mask
      // 0xFFFFFF, and line bytes past the pattern do not count.
      probe.head[j / 8] |= uint64_t{static_cast<unsigned char>(e.text[j])} << (8 * (j % 8));
      probe.mask[j / 8] |= uint64_t{0xFF} << (8 * (j % 8));
    }
    probe.found = e.trigger_bit == 0 ? kExcludedBit : e.trigger_bit;
    probe.entry = static_cast<uint32_t>(k);
    probes_.push_back(probe);
  }

  // Setting bit 0x20 joins the two cases of a letter, but also pairs such as '[' and '{'; that
  // only adds candidates, which the full compare rejects. It makes any real second byte nonzero
  // too, so 0 can stand for a pattern of one byte.
  std::vector<std::array<uint8_t, 2>> heads;
  for (const Entry& e : entries_) {
    const auto first = static_cast<uint8_t>(e.text[0] | 0x20);
    const auto second = static_cast<uint8_t>(e.text.size() > 1 ? (e.text[1] | 0x20) : 0);
    const std::array<uint8_t, 2> head = {first, second};
    if (std::find(heads.begin(), heads.end(), head) == heads.end()) heads.push_back(head);
  }
#if defined(__SSE2__)
  if (heads.empty()) scan_lines_ = ChooseScanLines(0, false);
#endif
  if (heads.empty() || heads.size() > kMostHeads) return;  // no patterns, or the byte scan
  bool any_second = false;
  for (size_t h = 0; h < heads.size(); ++h) {
    std::fill(std::begin(firsts_[h]), std::end(firsts_[h]), heads[h][0]);
    std::fill(std::begin(seconds_[h]), std::end(seconds_[h]), heads[h][1]);
    const auto any = static_cast<uint8_t>(heads[h][1] == 0 ? 0xFF : 0);
    std::fill(std::begin(any_second_[h]), std::end(any_second_[h]), any);
    any_second = any_second || any != 0;
  }
  heads_ = heads.size();
  scan_ = ChooseScan(heads_, any_second);
#if defined(__SSE2__)
  scan_lines_ = ChooseScanLines(heads_, any_second);
  // Below three heads the pair compares cost no more than the lookups.
  if (heads_ >= 3 && widest >= VectorLevel::kSsse3 && SetUpNibbleFilter()) {
    // Replaces the pair scan chosen above, which stays in place when SetUpNibbleFilter returns
    // false.
    scan_lines_ = widest >= VectorLevel::kAvx2 && Avx2Available()
                      ? &PatternScanner::ScanLinesByNibblesAvx2
                      : &PatternScanner::ScanLinesByNibbles;
  }
#endif
}

// Collects the trigger bits of the patterns that start at `at`, but returns at once on an
// exclusion, which the sort put first in its bucket. Patterns longer than `rest` are passed over,
// so no match runs past the line. The bucket already settles the first byte, and the compare
// begins at the second.
uint32_t PatternScanner::MatchBits(const unsigned char* at, size_t rest) const {
  const uint8_t bucket = bucket_of_byte_[at[0]];
  if (bucket == 0) return 0;
  const size_t end = bucket_end_[kUpper[at[0]]];
  uint32_t found = 0;
  for (size_t k = bucket - 1u; k < end; ++k) {
    const Entry& e = entries_[k];
    const size_t n = e.text.size();
    if (n > rest) continue;
    const auto* pat = reinterpret_cast<const unsigned char*>(e.text.data());
    size_t j = 1;
    while (j < n && kUpper[at[j]] == pat[j]) ++j;
    if (j < n) continue;
    if (e.trigger_bit == 0) return found | kExcludedBit;
    found |= e.trigger_bit;
  }
  return found;
}

// The caller must have compared the first kProbeBytes bytes and made sure that probe.length bytes
// are left in the line; neither is tested here.
bool PatternScanner::TailMatches(const Probe& probe, const unsigned char* at) const {
  const auto* pat = reinterpret_cast<const unsigned char*>(entries_[probe.entry].text.data());
  for (size_t j = kProbeBytes; j < probe.length; ++j) {
    if (kUpper[at[j]] != pat[j]) return false;
  }
  return true;
}

// `to` bounds both the start positions and the bytes a match may use, so it has to be the end of
// the line.
bool PatternScanner::ScanBytes(const unsigned char* p, size_t from, size_t to,
                               LineFacts& facts) const {
  for (size_t i = from; i < to; ++i) {
    if (bucket_of_byte_[p[i]] != 0 && MatchAt(p + i, to - i, facts)) return true;
  }
  return false;
}

void PatternScanner::ScanPlain(const unsigned char* p, size_t size, LineFacts& facts) const {
  ScanBytes(p, 0, size, facts);
}

// Bit n of the result stands for a pattern start at `at` + n. The two loads together read 17
// bytes, so `at` + 16 must be readable too.
template <size_t kHeads, bool kAnySecond>
unsigned PatternScanner::CandidateMask(const unsigned char* at) const {
#if defined(__SSE2__)
  // A position is a candidate when its byte and the next, case folded, equal the first two
  // bytes of some pattern; only candidates are compared in full.
  const __m128i fold = _mm_set1_epi8(0x20);
  const __m128i here = _mm_or_si128(LoadBytes(at), fold);
  const __m128i next = _mm_or_si128(LoadBytes(at + 1), fold);
  __m128i hits = _mm_setzero_si128();
  for (size_t h = 0; h < kHeads; ++h) {
    __m128i second_ok = _mm_cmpeq_epi8(next, LoadAligned(seconds_[h]));
    if constexpr (kAnySecond) second_ok = _mm_or_si128(second_ok, LoadAligned(any_second_[h]));
    hits = _mm_or_si128(hits, _mm_and_si128(_mm_cmpeq_epi8(here, LoadAligned(firsts_[h])), second_ok));
  }
  return static_cast<unsigned>(_mm_movemask_epi8(hits));
#else
  (void)at;
  return 0;
#endif
}

template <size_t kHeads, bool kAnySecond>
void PatternScanner::ScanWith(const unsigned char* p, size_t size, LineFacts& facts) const {
#if defined(__SSE2__)
  if (size < 17) {
    ScanBytes(p, 0, size, facts);
    return;
  }
  const auto candidates = [this, p](size_t at) { return CandidateMask<kHeads, kAnySecond>(p + at); };
  const auto match_all = [&](size_t at, unsigned mask) {
    while (mask != 0) {
      const auto bit = static_cast<size_t>(__builtin_ctz(mask));
      if (MatchAt(p + at + bit, size - at - bit, facts)) return true;
      mask &= mask - 1;
    }
    return false;
  };
  size_t i = 0;
  for (; i + 17 <= size; i += 16) {
    if (const unsigned mask = candidates(i); mask != 0 && match_all(i, mask)) return;
  }
  // The positions left but the last, in one window that ends with the line: the bits of the
  // positions already tested are cleared.
  if (i + 1 < size) {
    // With 40 bytes the loop stops at i = 32. The window then starts at 23 and covers positions 23
    // to 38, and clearing its low 9 bits leaves 32 to 38. Here i - last lies between 1 and 15, so
    // the shift is in range.
    const size_t last = size - 17;
    const unsigned mask = candidates(last) & ~((1u << (i - last)) - 1u);
    if (mask != 0 && match_all(last, mask)) return;
  }
  // Only a pattern of one byte can start at the last byte.
  if constexpr (kAnySecond) ScanBytes(p, size - 1, size, facts);
#else
  ScanBytes(p, 0, size, facts);
#endif
}

// Reports only lines whose end lies before `end`, at most `room` of them, and sets `next` to the
// start of the first one not reported. From "ab\r\ncd" it makes one line of length 2 with
// end_length 2, and `next` is 4. Lines with no printable byte are not scanned for patterns.
size_t PatternScanner::ScanLinesPlain(const unsigned char* p, size_t from, size_t end,
                                      ScannedLine* lines, size_t room, size_t& next) const {
  const char* block = reinterpret_cast<const char*>(p);
  size_t count = 0;
  while (count < room) {
    const size_t stop = FindLineEnd(block, from, end);
    if (stop == end) break;
    ScannedLine& line = lines[count++];
    const bool pair = block[stop] == '\r' && stop + 1 < end && block[stop + 1] == '\n';
    line = {from, stop - from, {}, static_cast<uint8_t>(pair ? 2 : 1)};
    line.facts.printable = HasPrintable(block + from, stop - from);
    if (line.facts.printable && !Empty()) Scan(block + from, stop - from, line.facts);
    from = stop + line.end_length;
  }
  next = from;
  return count;
}

template <size_t kHeads, bool kAnySecond>
size_t PatternScanner::ScanLinesWith(const unsigned char* p, size_t from, size_t end,
                                     ScannedLine* lines, size_t room, size_t& next) const {
#if defined(__SSE2__)
  // With no heads the filter marks nothing and reads no head table, so the same loop serves a
  // scanner without patterns.
  const auto filter = [this](const unsigned char* at) -> unsigned {
    if constexpr (kHeads == 0) {
      (void)this;
      (void)at;
      return 0;
    } else {
      return CandidateMask<kHeads, kAnySecond>(at);
    }
  };
  const auto bits_at = [&filter](const unsigned char* at) { return BitsBy16(filter, at); };
  return ScanLinesLoop(bits_at, p, from, end, lines, room, next);
#else
  return ScanLinesPlain(p, from, end, lines, room, next);
#endif
}

PatternScanner::ScanLinesFn PatternScanner::ChooseScanLines(size_t heads, bool any_second) {
  // Instantiates one function for each head count from 0 to kMostHeads, with and without one-byte
  // patterns, so the counts are compile-time constants in the loops. `heads` indexes the table
  // unchecked and must not exceed kMostHeads.
  static constexpr auto kTable = []<size_t... kIndex>(std::index_sequence<kIndex...>) {
    return std::array<std::array<ScanLinesFn, 2>, sizeof...(kIndex)>{
        {{&PatternScanner::ScanLinesWith<kIndex, false>,
          &PatternScanner::ScanLinesWith<kIndex, true>}...}};
  }(std::make_index_sequence<kMostHeads + 1>{});
  return kTable[heads][any_second ? 1 : 0];
}

PatternScanner::ScanFn PatternScanner::ChooseScan(size_t heads, bool any_second) {
  static constexpr auto kTable = []<size_t... kIndex>(std::index_sequence<kIndex...>) {
    return std::array<std::array<ScanFn, 2>, sizeof...(kIndex)>{
        {{&PatternScanner::ScanWith<kIndex + 1, false>,
          &PatternScanner::ScanWith<kIndex + 1, true>}...}};
  }(std::make_index_sequence<kMostHeads>{});
  // This table starts at one head, so three heads use row 2. Zero would index before the first
  // row; the constructor returns before it gets here with none.
  return kTable[heads - 1][any_second ? 1 : 0];
}

}  // namespace colsift
