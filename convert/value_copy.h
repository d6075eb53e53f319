#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "kernels/byte_classes.h"
#include "convert/conversion_plan.h"
#include "convert/output_buffer.h"
#include "formats/value_writing.h"

// Cutting and copying of values, 16 bytes at a time where the memory around them may be read;
// inline, since the line builder calls them for every field of every line.
namespace colsift {

// The cut of `length` bytes from the 0-based `offset` of `line`; empty past its end.
inline std::string_view CutAt(std::string_view line, size_t offset, size_t length) {
  if (offset >= line.size()) return {};
  return line.substr(offset, length);
}

namespace value_copy_detail {

using baseline::ByteClasses16;
using baseline::Load16;
using baseline::Store16;

// The low `n` bits (n at most 16).
inline unsigned LowBits(size_t n) { return (1u << n) - 1u; }

inline unsigned HighestBit(unsigned mask) {
  return 31u - static_cast<unsigned>(__builtin_clz(mask));
}

}  // namespace value_copy_detail

// CutAt trimmed of spaces. `readable_end` is the end of the memory that may be read, at or
// past the end of the line; with 16 bytes to spare past the cut, the bytes are tested 16 at a
// time.
inline std::string_view CutTrimmed(std::string_view line, size_t offset, size_t length,
                                   const char* readable_end) {
  using namespace value_copy_detail;
  const std::string_view cut = CutAt(line, offset, length);
  const char* const a = cut.data();
  const char* const b = a + cut.size();
  if (cut.empty() || readable_end - b < 16) return TrimSpaces(cut);
  const ByteClasses16 classes;
  // The first byte that is not a space, 16 at a time from the front.
  const char* p = a;
  unsigned front;
  for (;;) {
    front = classes.NonSpace(Load16(p));
    if (b - p < 16) front &= LowBits(static_cast<size_t>(b - p));
    if (front != 0) break;
    p += 16;
    if (p >= b) return {};
  }
  const char* const first = p + __builtin_ctz(front);
  // The last one, 16 at a time from the back down to the window of the first.
  const char* q = b;
  while (q - p > 16) {
    const unsigned back = classes.NonSpace(Load16(q - 16));
    if (back != 0) return {first, static_cast<size_t>(q - 16 + HighestBit(back) + 1 - first)};
    q -= 16;
  }
  const unsigned back = front & LowBits(static_cast<size_t>(q - p));
  return {first, static_cast<size_t>(p + HighestBit(back) + 1 - first)};
}

// Copies `value` to `out`; returns the end. May store up to kValueOverwrite bytes past it and,
// when memory up to `readable_end` may be read, read past the value.
inline char* CopyValue(char* out, std::string_view value, const char* readable_end) {
  using namespace value_copy_detail;
  const size_t n = value.size();
  if (n != 0 && n <= 32 && readable_end - value.data() >= 32) {
    Store16(out, Load16(value.data()));
    Store16(out + 16, Load16(value.data() + 16));
    return out + n;
  }
  if (n != 0) std::memcpy(out, value.data(), n);
  return out + n;
}

// Writes the "-", "." and digits of `value`, or "0" when it holds none; returns the end. The
// same overwrite and reading rules as CopyValue.
inline char* CopyNumericBytes(char* out, std::string_view value, const char* readable_end) {
  using namespace value_copy_detail;
  const size_t n = value.size();
  if (n != 0 && n <= 16 && readable_end - value.data() >= 32) {
    const __m128i bytes = Load16(value.data());
    const unsigned kept = ByteClasses16().Numeric(bytes) & LowBits(n);
    if (kept == LowBits(n)) {  // a plain number
      Store16(out, bytes);
      return out + n;
    }
    if (kept == 0) {
      *out = '0';
      return out + 1;
    }
    // Padding before and after the number goes at once; the runs between the bytes dropped
    // inside it (thousands separators) are copied as one 16-byte store each.
    size_t from = static_cast<size_t>(__builtin_ctz(kept));
    const size_t to = HighestBit(kept) + 1;
    unsigned dropped = ~kept & LowBits(to);
    dropped &= ~LowBits(from);
    while (dropped != 0) {
      const auto at = static_cast<size_t>(__builtin_ctz(dropped));
      Store16(out, Load16(value.data() + from));
      out += at - from;
      from = at + 1;
      dropped &= dropped - 1;
    }
    Store16(out, Load16(value.data() + from));
    return out + (to - from);
  }
  return WriteNumericOnly(out, value);
}

}  // namespace colsift
