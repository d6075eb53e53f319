#pragma once

// The one pass over a block that finds its lines and tests them, shared by the scanner's
// filters. Included only by the scanner's own source files, each of which instantiates it
// with its own filter.
#include <cstddef>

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

// A bit for each of the 16 bytes at `p` that lies in 33..122.
inline unsigned PrintableMask(const unsigned char* p) {
  const __m128i shifted = _mm_sub_epi8(LoadBytes(p), _mm_set1_epi8(33));
  const __m128i in_range = _mm_cmpeq_epi8(_mm_min_epu8(shifted, _mm_set1_epi8(122 - 33)), shifted);
  return static_cast<unsigned>(_mm_movemask_epi8(in_range));
}
#endif

}  // namespace

#if defined(__SSE2__)
// `filter(at)` gives a bit for each of the 16 positions at `at` where a pattern may start.
template <typename Filter>
size_t PatternScanner::ScanLinesLoop(const Filter& filter, const unsigned char* p, size_t from,
                                     size_t end, ScannedLine* lines, size_t room,
                                     size_t& next) const {
  constexpr size_t kUnknown = ~size_t{0};
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  size_t count = 0;
  size_t start = from;          // of the current line
  size_t line_end = kUnknown;   // of the current line, once a candidate needed it
  LineFacts facts;
  // Tests the candidates of the current line in this window, those of `tests`.
  const auto test_candidates = [&](size_t i, unsigned tests, bool end_known, size_t known_end) {
    if (end_known) {
      line_end = known_end;
    } else if (line_end == kUnknown) {
      // None in this window past the line's start: look from the next one on.
      line_end = FindLineEnd(reinterpret_cast<const char*>(p), i + 16, end);
    }
    while (tests != 0) {
      const size_t at = i + static_cast<size_t>(__builtin_ctz(tests));
      if (MatchAt(p + at, line_end - at, facts)) return;
      tests &= tests - 1;
    }
  };
  // Each window of 16 positions yields the line ends, the filter's candidates and the
  // printable bytes; the line ends split them among the lines.
  for (size_t i = from; i < end; i += 16) {
    unsigned valid = end - i < 16 ? (1u << (end - i)) - 1u : 0xFFFFu;
    // The LF of a CR LF pair that ended the last window's line.
    if (start > i) valid &= ~((1u << (start - i)) - 1u);
    const __m128i bytes = LoadBytes(p + i);
    unsigned ends = static_cast<unsigned>(_mm_movemask_epi8(
                        _mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)))) &
                    valid;
    unsigned candidates = filter(p + i) & valid;
    unsigned printable = PrintableMask(p + i) & valid;
    while (ends != 0) {
      const auto ends_at = static_cast<unsigned>(__builtin_ctz(ends));
      const unsigned mine = (1u << ends_at) - 1u;
      if ((printable & mine) != 0) facts.printable = true;
      if ((candidates & mine) != 0 && !facts.excluded) {
        test_candidates(i, candidates & mine, true, i + ends_at);
      }
      const size_t stop = i + ends_at;
      // A CR LF pair is one line end when both lie in the block.
      const bool pair = p[stop] == '\r' && stop + 1 < end && p[stop + 1] == '\n';
      lines[count++] = {start, stop - start, facts, static_cast<uint8_t>(pair ? 2 : 1)};
      start = stop + (pair ? 2 : 1);
      facts = {};
      line_end = kUnknown;
      if (count == room) {
        next = start;
        return count;
      }
      // Clears the positions through the line end (a LF past the window is cleared there).
      const unsigned through = start - i >= 16 ? 0xFFFFu : (1u << (start - i)) - 1u;
      ends &= ~through;
      candidates &= ~through;
      printable &= ~through;
    }
    if (printable != 0) facts.printable = true;
    if (candidates != 0 && !facts.excluded) test_candidates(i, candidates, false, 0);
  }
  next = start;
  return count;
}
#endif

}  // namespace colsift
