#include "text/line_splitter.h"

#include <emmintrin.h>

namespace colsift::lines {

size_t FindLineEnd(const char* data, size_t from, size_t end) {
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  size_t i = from;
  for (; i + 16 <= end; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    const auto mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf))));
    if (mask != 0) return i + static_cast<size_t>(__builtin_ctz(mask));
  }
  // The last bytes one at a time, so that nothing past `end` is read.
  for (; i < end; ++i) {
    if (data[i] == '\r' || data[i] == '\n') return i;
  }
  return end;
}

size_t PastPairedLf(const char* data, size_t from, size_t end) {
  size_t i = from;
  while (i < end && data[i] == '\0') ++i;
  if (i == end) return kUndecided;
  return data[i] == '\n' ? i + 1 : from;
}

LineSplitter::Piece LineSplitter::Next(const char* data, size_t from, size_t size) {
  Piece piece;
  if (after_cr_) {
    const size_t past = PastPairedLf(data, from, size);
    if (past == kUndecided) {
      // Only zero bytes so far: whether a LF follows is for the next stretch to tell.
      piece.begin = piece.end = piece.next = size;
      return piece;
    }
    from = past;
    after_cr_ = false;
  }
  piece.begin = from;
  piece.end = FindLineEnd(data, from, size);
  piece.ended = piece.end < size;
  if (piece.ended) {
    after_cr_ = data[piece.end] == '\r';
    piece.next = piece.end + 1;
  } else {
    piece.next = size;
  }
  return piece;
}

}  // namespace colsift::lines
