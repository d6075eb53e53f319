#pragma once

// The one pass over a block that finds its lines and tests them, shared by the scanner's
// filters. Included only by the scanner's own source files, each of which instantiates it
// with its own filter.
//
// The pass goes a stretch of the block at a time, in two stages. The first turns each 64
// bytes of the stretch into bit words: line ends, filter candidates and printable bytes, with
// no branch that depends on the bytes. The second walks the line ends and gives each line
// its facts from the bits between its start and its end.
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "convert/pattern_scanner.h"

namespace colsift {
namespace {  // each source file keeps its own copy, built for its own instruction set

#if defined(__SSE2__)
inline __m128i LoadBytes(const unsigned char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// A bit for each of the 16 bytes of `bytes` that lies in 33..122.
inline unsigned PrintableBits(__m128i bytes) {
  // Moved up by 95, 33..122 are the bytes that wrap to -128..-39 as signed ones.
  const __m128i moved = _mm_add_epi8(bytes, _mm_set1_epi8(128 - 33));
  const __m128i in_range = _mm_cmpgt_epi8(_mm_set1_epi8(-128 + (122 - 33) + 1), moved);
  return static_cast<unsigned>(_mm_movemask_epi8(in_range));
}

// A bit for each of the 16 bytes at `p` that lies in 33..122.
inline unsigned PrintableMask(const unsigned char* p) { return PrintableBits(LoadBytes(p)); }

// The bits of 64 bytes of a block, bit k for the byte k.
struct ScanBits {
  uint64_t cr = 0;
  uint64_t lf = 0;
  uint64_t candidates = 0;  // where a pattern may start
  uint64_t printable = 0;   // bytes in 33..122
};

// ScanBits of the 64 bytes at `at` 16 at a time, `filter(at)` giving the candidates of 16.
template <typename Filter>
inline ScanBits BitsBy16(const Filter& filter, const unsigned char* at) {
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  ScanBits bits;
  for (unsigned k = 0; k < 4; ++k) {
    const __m128i bytes = LoadBytes(at + 16 * k);
    const unsigned shift = 16 * k;
    bits.cr |= uint64_t{static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, cr)))}
               << shift;
    bits.lf |= uint64_t{static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)))}
               << shift;
    bits.candidates |= uint64_t{filter(at + 16 * k)} << shift;
    bits.printable |= uint64_t{PrintableBits(bytes)} << shift;
  }
  return bits;
}
#endif

// The position of the first set bit at or after `pos` in `words`, which end in a word of
// all ones past the last one in use; `pos` lies at most 63 past the last word in use.
inline size_t NextBit(const uint64_t* words, size_t pos) {
  size_t w = pos >> 6u;
  uint64_t bits = words[w] & (~uint64_t{0} << (pos & 63u));
  while (bits == 0) bits = words[++w];
  return (w << 6u) + static_cast<size_t>(__builtin_ctzll(bits));
}

// The 8 bytes of `word` with a..z upper-cased, as UpperByte does one byte.
inline uint64_t UpperWord(uint64_t word) {
  constexpr uint64_t kEach = 0x0101010101010101u;
  const uint64_t low7 = word & (0x7Fu * kEach);
  // The high bit of each byte: low 7 bits from 'a' on, and past 'z'; no sum carries out.
  const uint64_t from_a = low7 + (0x80u - 'a') * kEach;
  const uint64_t past_z = low7 + (0x80u - 'z' - 1u) * kEach;
  const uint64_t lower = from_a & ~past_z & ~word & (0x80u * kEach);
  return word ^ (lower >> 2u);
}

}  // namespace

#if defined(__SSE2__)
// `bits_at(at)` gives the ScanBits of the 64 bytes at `at`, reading at most 2 bytes past
// them.
template <typename BitsAt>
size_t PatternScanner::ScanLinesLoop(const BitsAt& bits_at, const unsigned char* p, size_t from,
                                     size_t end, ScannedLine* lines, size_t room,
                                     size_t& next) const {
  // 1 KB a stretch: enough lines to keep the first stage's loop long, few enough that the
  // bits past the last line a batch has room for cost little.
  constexpr size_t kWords = 16;
  constexpr size_t kStretch = kWords * 64;
  constexpr size_t kUnknown = ~size_t{0};
  // Line ends without the LF of a CR LF pair, and the other bits; each with a word of all
  // ones after the last in use, which NextBit stops at.
  uint64_t ends[kWords + 1];
  uint64_t candidates[kWords + 1];
  uint64_t printable[kWords + 1];
  size_t count = 0;
  size_t start = from;         // of the current line
  size_t line_end = kUnknown;  // of a line that goes on past a stretch, once it was needed
  // The current line's facts so far, held apart so that they stay in registers: MatchBits's
  // trigger bits and kExcludedBit.
  bool printable_seen = false;
  uint32_t matched = 0;
  uint64_t cr_before = 0;  // 1 when the byte before the stretch is a CR
  // MatchBits for a candidate `rest` bytes from its line's end, by the probes: the block is
  // readable 8 bytes past the line, and so 16 bytes from a candidate of a longer pattern.
  const Probe* probes = probes_.data();
  const uint32_t* probe_range = probe_range_.data();
  const auto match_bits = [this, probes, probe_range](const unsigned char* at,
                                                      size_t rest) -> uint32_t {
    const uint32_t range = probe_range[at[0]];
    uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    word = UpperWord(word);
    uint32_t found = 0;
    for (uint32_t k = range & 0xFFFFu; k < (range >> 16u); ++k) {
      const Probe& probe = probes[k];
      if (probe.length > rest || ((word ^ probe.head[0]) & probe.mask[0]) != 0) continue;
      if (probe.length > 8) {
        uint64_t more = 0;
        std::memcpy(&more, at + 8, sizeof more);
        if (((UpperWord(more) ^ probe.head[1]) & probe.mask[1]) != 0) continue;
        if (probe.length > kProbeBytes && !TailMatches(probe, at)) continue;
      }
      if (probe.found == kExcludedBit) return found | kExcludedBit;
      found |= probe.found;
    }
    return found;
  };
  for (size_t base = from; base < end; base += kStretch) {
    const size_t size = end - base < kStretch ? end - base : kStretch;
    const size_t words = (size + 63) / 64;
    for (size_t w = 0; w < words; ++w) {
      const size_t at = base + 64 * w;
      ScanBits bits;
      if (end - at >= 64) {
        bits = bits_at(p + at);
      } else {
        // The last bytes, copied so that the stage reads no further than the block allows.
        unsigned char tail[64 + 32] = {};
        std::memcpy(tail, p + at, end - at);
        bits = bits_at(tail);
        const uint64_t valid = (uint64_t{1} << (end - at)) - 1u;
        bits.cr &= valid;
        bits.lf &= valid;
        bits.candidates &= valid;
        bits.printable &= valid;
      }
      // A LF right after a CR is the second byte of its line end.
      ends[w] = bits.cr | (bits.lf & ~((bits.cr << 1u) | cr_before));
      cr_before = bits.cr >> 63u;
      candidates[w] = bits.candidates;
      printable[w] = bits.printable;
    }
    ends[words] = ~uint64_t{0};
    candidates[words] = ~uint64_t{0};
    printable[words] = ~uint64_t{0};

    // Positions from here on are relative to `base`. The current line's bytes before the
    // stretch were tested with the stretch before.
    // The first byte of the line not tested: past the LF of a pair that crossed into it.
    size_t seg = start > base ? start - base : 0;
    size_t candidate = NextBit(candidates, seg);  // the first candidate not tested
    // Tests the candidates from `candidate` on, up to bit `limit`, with patterns cut off at the
    // line end `stop`, until one of them excludes the line.
    const auto match_candidates = [&](size_t limit, size_t stop) {
      do {
        const size_t at = base + candidate;
        matched |= match_bits(p + at, stop - at);
        if ((matched & kExcludedBit) != 0) break;
        candidate = NextBit(candidates, candidate + 1);
      } while (candidate < limit);
    };
    size_t word = 0;
    uint64_t ends_left = ends[0];
    for (;;) {
      while (ends_left == 0) ends_left = ends[++word];
      if (word == words) break;
      const size_t stop_at = (word << 6u) + static_cast<size_t>(__builtin_ctzll(ends_left));
      ends_left &= ends_left - 1;
      printable_seen = printable_seen || NextBit(printable, seg) < stop_at;
      const size_t stop = base + stop_at;
      if (candidate < stop_at && (matched & kExcludedBit) == 0) match_candidates(stop_at, stop);
      // A CR LF pair is one line end when both lie in the block.
      const bool pair = p[stop] == '\r' && stop + 1 < end && p[stop + 1] == '\n';
      ScannedLine& line = lines[count++];
      line.begin = start;
      line.size = stop - start;
      line.facts.printable = printable_seen;
      line.facts.excluded = (matched & kExcludedBit) != 0;
      line.facts.triggered = static_cast<uint16_t>(matched);
      line.end_length = static_cast<uint8_t>(pair ? 2 : 1);
      start = stop + (pair ? 2 : 1);
      printable_seen = false;
      matched = 0;
      line_end = kUnknown;
      if (count == room) {
        next = start;
        return count;
      }
      seg = start - base;
      // Past the candidates left in the line once it was excluded (and any at its end).
      if (candidate < seg) candidate = NextBit(candidates, seg);
    }
    // The line goes on past the stretch; its facts matter only when it ends in the block.
    if (base + size == end || seg >= size) continue;
    printable_seen = printable_seen || NextBit(printable, seg) < size;
    if (candidate < size && (matched & kExcludedBit) == 0) {
      if (line_end == kUnknown) {
        line_end = FindLineEnd(reinterpret_cast<const char*>(p), base + size, end);
      }
      if (line_end == end) continue;
      match_candidates(size, line_end);
    }
  }
  next = start;
  return count;
}
#endif

}  // namespace colsift
