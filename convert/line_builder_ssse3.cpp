// The line builder's writer for processors with SSSE3: each value is cut, trimmed and reduced
// with masks over 16-byte windows and written with whole-window stores, so that the cost of a
// field does not depend on where its spaces and separators fall, and no branch on them is
// left to mispredict. The functions after the target switch below alone are built for SSSE3
// (for its byte shuffle); the builder chooses them only after asking the processor. The
// headers come before that switch, so their inline functions stay baseline code.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "convert/line_builder.h"
#include "convert/value_copy.h"

#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#define COLSIFT_SSSE3_LINES 1
#include <emmintrin.h>
#include <tmmintrin.h>
#endif

namespace colsift {

#if defined(COLSIFT_SSSE3_LINES)
namespace {

// For each 8-bit mask: the positions of its set bits in ascending order, as pshufb indexes
// that gather those bytes to the front (0x80, which gives a zero byte, for the rest), and how
// many there are.
struct CompressTable {
  alignas(16) uint8_t index[256][8];
  uint8_t count[256];
};

constexpr CompressTable MakeCompressTable() {
  CompressTable t{};
  for (unsigned mask = 0; mask < 256; ++mask) {
    unsigned n = 0;
    for (unsigned bit = 0; bit < 8; ++bit) {
      if ((mask & (1u << bit)) != 0) t.index[mask][n++] = static_cast<uint8_t>(bit);
    }
    t.count[mask] = static_cast<uint8_t>(n);
    for (unsigned k = n; k < 8; ++k) t.index[mask][k] = 0x80;
  }
  return t;
}

constexpr CompressTable kCompress = MakeCompressTable();

// The low `n` bits of a 64-bit mask, n at most 64.
inline uint64_t LowBits64(size_t n) {
  return n < 64 ? (uint64_t{1} << n) - 1 : ~uint64_t{0};
}

// The bytes of a field that lie in the line: its length, cut short at the line's end.
inline size_t BytesInLine(std::string_view line, size_t offset, size_t length) {
  const size_t rest = line.size() > offset ? line.size() - offset : 0;
  return rest < length ? rest : length;
}

}  // namespace

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("ssse3"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("ssse3")
#endif

namespace {

using value_copy_detail::Load;
using value_copy_detail::Store;

// The byte values the writers compare with, loaded once a line so that they may stay in
// registers across its fields.
struct Bytes {
  __m128i space = _mm_set1_epi8(' ');
  __m128i slash = _mm_set1_epi8('/');
  // Adding this takes "-" to "9" (0x2D to 0x39) to the lowest signed byte values, -128 to -116.
  __m128i numeric_shift = _mm_set1_epi8(static_cast<char>(0x80 - '-'));
  __m128i numeric_limit = _mm_set1_epi8(static_cast<char>(-128 + ('9' - '-') + 1));
};

// A bit for each of the 16 bytes at `p` that is not a space.
inline unsigned NonSpaceBits(const Bytes& b, const char* p) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(Load(p), b.space))) ^ 0xFFFFu;
}

// A bit for each byte of `v` that is "-", "." or a digit: 0x2D to 0x39 but "/".
inline unsigned NumericBits(const Bytes& b, __m128i v) {
  const __m128i in_range = _mm_cmpgt_epi8(b.numeric_limit, _mm_add_epi8(v, b.numeric_shift));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(_mm_cmpeq_epi8(v, b.slash),
                                                                  in_range)));
}

// The bytes at `p` marked in `in_field` (the low bits of at most 16 * kWindows), trimmed of
// spaces, copied to `out`: returns the end. Stores 16 bytes for one window, else 32, or 64
// for a value longer than 32; reads them from the first byte kept, so up to 31 bytes past the
// field.
template <int kWindows>
inline char* CopyTrimmed(const Bytes& b, char* out, const char* p, uint64_t in_field) {
  size_t first = 0;
  size_t end = 0;
  if (kWindows == 1) {
    const unsigned kept = NonSpaceBits(b, p) & static_cast<unsigned>(in_field);
    // With no byte kept, an empty value copied from the field's first byte.
    first = kept != 0 ? static_cast<size_t>(__builtin_ctz(kept)) : 0;
    end = kept != 0 ? static_cast<size_t>(32 - __builtin_clz(kept)) : 0;
  } else {
    uint64_t kept = 0;
    for (int w = 0; w < kWindows; ++w) kept |= uint64_t{NonSpaceBits(b, p + 16 * w)} << (16 * w);
    kept &= in_field;
    first = kept != 0 ? static_cast<size_t>(__builtin_ctzll(kept)) : 0;
    end = kept != 0 ? static_cast<size_t>(64 - __builtin_clzll(kept)) : 0;
  }
  const char* from = p + first;
  Store(out, Load(from));
  if (kWindows > 1) Store(out + 16, Load(from + 16));
  if (kWindows > 2 && end - first > 32) {
    Store(out + 32, Load(from + 32));
    Store(out + 48, Load(from + 48));
  }
  return out + (end - first);
}

// Gathers the bytes of `bytes` whose bits are set in `kept` (8 bits) to `out` by one shuffle;
// stores 8 bytes and returns the end of those kept.
inline char* Gather8(char* out, __m128i bytes, unsigned kept) {
  const __m128i index = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kCompress.index[kept]));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(bytes, index));
  return out + kCompress.count[kept];
}

// Writes the "-", "." and digits among the bytes at `p` marked in `in_field` (the low bits of
// at most 8, or 16 * kWindows), or "0" when there are none: returns the end. Stores at most 8
// bytes past it.
template <int kWindows>
inline char* CopyNumeric(const Bytes& b, char* out, const char* p, uint64_t in_field) {
  char* const start = out;
  if (kWindows == 0) {
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    out = Gather8(out, bytes, NumericBits(b, bytes) & static_cast<unsigned>(in_field));
  }
  for (int w = 0; w < kWindows; ++w) {
    const __m128i bytes = Load(p + 16 * w);
    const auto kept = static_cast<unsigned>(NumericBits(b, bytes) & (in_field >> (16 * w)));
    out = Gather8(out, bytes, kept & 0xFFu);
    out = Gather8(out, _mm_srli_si128(bytes, 8), kept >> 8);
  }
  if (out == start) *out++ = '0';
  return out;
}

template <int kWindows>
inline char* WriteQuoted(const Bytes& b, char* out, const char* p, uint64_t in_field) {
  *out = '"';
  out = CopyTrimmed<kWindows>(b, out + 1, p, in_field);
  std::memcpy(out, "\",", 2);
  return out + 2;
}

template <int kWindows>
inline char* WriteTrimmed(const Bytes& b, char* out, const char* p, uint64_t in_field) {
  out = CopyTrimmed<kWindows>(b, out, p, in_field);
  *out = ',';
  return out + 1;
}

template <int kWindows>
inline char* WriteNumeric(const Bytes& b, char* out, const char* p, uint64_t in_field) {
  out = CopyNumeric<kWindows>(b, out, p, in_field);
  *out = ',';
  return out + 1;
}

}  // namespace

// kWholeFields: the line holds every fast field whole, so each one's bytes are those of its
// precomputed mask.
template <bool kWholeFields>
inline __attribute__((always_inline)) char* LineBuilder::WriteFieldsBySsse3(
    char* at, std::string_view line, const char* readable_end) const {
  // Stores through `at` may alias the builder's members: nothing of them is read in the loop
  // but through these locals and the field records.
  const char* const data = line.data();
  const size_t size = line.size();
  const FastField* field = fast_fields_.data();
  const FastField* const last = field + fast_fields_.size();
  const Bytes b;
  for (; field != last; ++field) {
    const char* const p = data + field->offset;
    uint64_t in_field = field->in_field;
    if (!kWholeFields) in_field &= LowBits64(BytesInLine(line, field->offset, field->length));
    switch (field->kind) {
      case FastKind::kQuoted1: at = WriteQuoted<1>(b, at, p, in_field); break;
      case FastKind::kQuoted2: at = WriteQuoted<2>(b, at, p, in_field); break;
      case FastKind::kQuoted3: at = WriteQuoted<3>(b, at, p, in_field); break;
      case FastKind::kQuoted4: at = WriteQuoted<4>(b, at, p, in_field); break;
      case FastKind::kTrimmed1: at = WriteTrimmed<1>(b, at, p, in_field); break;
      case FastKind::kTrimmed2: at = WriteTrimmed<2>(b, at, p, in_field); break;
      case FastKind::kTrimmed3: at = WriteTrimmed<3>(b, at, p, in_field); break;
      case FastKind::kTrimmed4: at = WriteTrimmed<4>(b, at, p, in_field); break;
      case FastKind::kNumeric8: at = WriteNumeric<0>(b, at, p, in_field); break;
      case FastKind::kNumeric1: at = WriteNumeric<1>(b, at, p, in_field); break;
      case FastKind::kNumeric2: at = WriteNumeric<2>(b, at, p, in_field); break;
      case FastKind::kOther:
        // Written as by the plain writer, which reads no further than readable_end.
        at = WriteField(at, {data, size}, readable_end, writers_[field->writer]);
        break;
      default:
        __builtin_unreachable();
    }
  }
  return at;
}

inline __attribute__((always_inline)) char* LineBuilder::WriteLineBySsse3(
    char* at, std::string_view line, const char* readable_end) const {
  // The group part is padded by kValueOverwrite bytes: copied 32 bytes at a time.
  const char* const group = group_part_.data();
  const size_t group_size = group_size_;
  for (size_t k = 0; k < group_size; k += 32) {
    Store(at + k, Load(group + k));
    Store(at + k + 16, Load(group + k + 16));
  }
  at += group_size;
  if (line.size() >= whole_fields_) return WriteFieldsBySsse3<true>(at, line, readable_end);
  return WriteFieldsBySsse3<false>(at, line, readable_end);
}

bool LineBuilder::ApplyBySsse3(std::string_view line, const LineFacts& facts, OutputBuffer& out,
                               const char* readable_end) {
  // A data line is printable, not excluded and triggers nothing: its facts are tested as one
  // word. Every other line, and one too near the end of readable memory, is the plain writer's.
  static_assert(sizeof(LineFacts) == 4 && offsetof(LineFacts, printable) == 0);
  uint32_t kind;
  std::memcpy(&kind, &facts, sizeof kind);
  if (kind != 1u || static_cast<size_t>(readable_end - line.data()) < fast_reach_) {
    return ApplyPlain(line, facts, out, readable_end);
  }
  char* at = out.Room(group_size_ + widest_fields_ + kValueOverwrite);
  at = WriteLineBySsse3(at, line, readable_end);
  at[-1] = '\r';  // in place of the comma after the last field
  *at++ = '\n';
  out.CommitUpTo(at);
  return true;
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

bool LineBuilder::SetUpSsse3Writer() {
  // A field far out on the line is left to the plain writer, so that it does not keep every
  // line of ordinary length from this writer.
  constexpr size_t kFarthestOffset = 4096;
  if (!__builtin_cpu_supports("ssse3")) return false;
  fast_fields_.clear();
  size_t reach = 0;
  size_t whole = 0;
  for (size_t k = 0; k < writers_.size(); ++k) {
    const FieldWriter& writer = writers_[k];
    const size_t windows = (writer.length + 15) / 16;
    FastKind kind = FastKind::kOther;
    size_t field_reach = 0;
    if ((writer.kind == FieldKind::kQuoted || writer.kind == FieldKind::kAsIs) && windows <= 4) {
      const FastKind first =
          writer.kind == FieldKind::kQuoted ? FastKind::kQuoted1 : FastKind::kTrimmed1;
      kind = static_cast<FastKind>(static_cast<size_t>(first) + windows - 1);
      // The windows tested, and the copy from the value's first byte.
      field_reach = std::max(16 * windows, writer.length + 31);
    } else if (writer.kind == FieldKind::kNumeric && windows <= 2) {
      kind = writer.length <= 8 ? FastKind::kNumeric8
                                : (windows == 1 ? FastKind::kNumeric1 : FastKind::kNumeric2);
      field_reach = writer.length <= 8 ? 8 : 16 * windows;
    }
    if (writer.offset > kFarthestOffset) kind = FastKind::kOther;
    FastField field{};
    field.kind = kind;
    field.writer = static_cast<uint16_t>(k);
    if (kind != FastKind::kOther) {
      field.offset = static_cast<uint32_t>(writer.offset);
      field.length = static_cast<uint8_t>(writer.length);
      field.in_field = LowBits64(writer.length);
      reach = std::max(reach, writer.offset + field_reach);
      whole = std::max(whole, writer.offset + writer.length);
    }
    fast_fields_.push_back(field);
  }
  fast_reach_ = reach;
  whole_fields_ = whole;
  // With no field no line is written, which the plain writer finds at once.
  if (!writers_.empty()) apply_ = &LineBuilder::ApplyBySsse3;
  return true;
}

#else

bool LineBuilder::ApplyBySsse3(std::string_view line, const LineFacts& facts, OutputBuffer& out,
                               const char* readable_end) {
  return ApplyPlain(line, facts, out, readable_end);
}

char* LineBuilder::WriteLineBySsse3(char*, std::string_view, const char*) const {
  return nullptr;
}

bool LineBuilder::SetUpSsse3Writer() {
  return false;
}

#endif

}  // namespace colsift
