// The line builder's writers for processors with SSSE3, and with AVX2, BMI1, BMI2, LZCNT and
// POPCNT: each value is cut, trimmed and reduced with masks over 16-byte windows and written
// with whole-window stores, so that the cost of a field does not depend on where its spaces and
// separators fall, and no branch on them is left to mispredict. The same writer is built
// twice, each inside its own target switch, and the builder chooses one only after asking the
// processor; the wider set's build gains three-operand forms, 32-byte windows for character
// values, bit counts defined at zero and a count instruction in place of a table look-up.
// The headers come before the switches, so their inline functions stay baseline code.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "convert/line_builder.h"
#include "convert/value_copy.h"

#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#define COLSIFT_VECTOR_LINES 1
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace colsift {

#if defined(COLSIFT_VECTOR_LINES)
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

// True when the processor has LZCNT, which no compiler's feature test names alike.
bool HasLzcnt() {
  unsigned eax = 0;
  unsigned ebx = 0;
  unsigned ecx = 0;
  unsigned edx = 0;
  if (__get_cpuid(0x80000001u, &eax, &ebx, &ecx, &edx) == 0) return false;
  return (ecx & (1u << 5)) != 0;
}

}  // namespace

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("ssse3"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("ssse3")
#endif

#define COLSIFT_VECTOR_NS ssse3_lines
#define COLSIFT_VECTOR_APPLY ApplyBySsse3
#include "convert/vector_line_writer.inc"
#undef COLSIFT_VECTOR_APPLY
#undef COLSIFT_VECTOR_NS

#if defined(__clang__)
#pragma clang attribute pop
#pragma clang attribute push(__attribute__((target("avx2,bmi,bmi2,lzcnt,popcnt"))), \
                             apply_to = function)
#else
#pragma GCC pop_options
#pragma GCC push_options
#pragma GCC target("avx2,bmi,bmi2,lzcnt,popcnt")
#endif

#define COLSIFT_VECTOR_NS avx2_lines
#define COLSIFT_VECTOR_APPLY ApplyByAvx2
#define COLSIFT_VECTOR_WIDE 1
#include "convert/vector_line_writer.inc"
#undef COLSIFT_VECTOR_WIDE
#undef COLSIFT_VECTOR_APPLY
#undef COLSIFT_VECTOR_NS

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

bool LineBuilder::SetUpVectorWriter(VectorLevel widest) {
  // A field far out on the line is left to the plain writer, so that it does not keep every
  // line of ordinary length from this writer.
  constexpr size_t kFarthestOffset = 4096;
  if (widest < VectorLevel::kSsse3 || !__builtin_cpu_supports("ssse3")) return false;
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
  if (writers_.empty()) return true;
  const bool wide = widest >= VectorLevel::kAvx2 && __builtin_cpu_supports("avx2") &&
                    __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
                    __builtin_cpu_supports("popcnt") && HasLzcnt();
  apply_ = wide ? &LineBuilder::ApplyByAvx2 : &LineBuilder::ApplyBySsse3;
  return true;
}

#else

bool LineBuilder::ApplyBySsse3(std::string_view line, const LineFacts& facts, OutputBuffer& out,
                               const char* readable_end) {
  return ApplyPlain(line, facts, out, readable_end);
}

bool LineBuilder::ApplyByAvx2(std::string_view line, const LineFacts& facts, OutputBuffer& out,
                              const char* readable_end) {
  return ApplyPlain(line, facts, out, readable_end);
}

bool LineBuilder::SetUpVectorWriter(VectorLevel) {
  return false;
}

#endif

}  // namespace colsift
