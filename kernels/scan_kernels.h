#pragma once

// What the scanner's kernels read and find, and the kernels themselves: written once
// (scan_kernel.inc) and built for each level in scan_kernel_sse2.cpp, scan_kernel_ssse3.cpp,
// scan_kernel_avx2.cpp and scan_kernel_avx512.cpp. Callers take them from the level's table
// (vector_level.h).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace colsift {

// What the tests before output found in one line.
struct LineFacts {
  bool printable = false;   // holds a byte in 33..122, so the line is not blank
  bool excluded = false;    // holds an exclusion phrase
  uint16_t triggered = 0;   // bit k: the trigger of group column k occurs in the line
};

// A line that ScanLines found: `size` bytes from `begin` of the block, ended by the CR, LF or
// CR LF right after them, with what the tests found in it.
struct ScannedLine {
  size_t begin = 0;
  size_t size = 0;
  LineFacts facts;
  uint8_t end_length = 1;  // 2 for a CR LF pair
};

// What the scan kernels (scan_kernel.inc) read: the patterns as compare probes and the
// tables of the filters that leave few places to compare.
struct ScanTables {
  // Set in a match's bits when an exclusion phrase starts at the byte.
  static constexpr uint32_t kExcludedBit = 1u << 16u;
  static constexpr size_t kProbeBytes = 16;
  // Most distinct two-byte heads: 12 phrases and 10 triggers.
  static constexpr size_t kMostHeads = 22;

  // A pattern's first 16 bytes (upper-cased, with masks of the bytes it has), compared with
  // line bytes upper-cased 8 at once; the text of the same index for the bytes past them.
  struct Probe {
    uint64_t head[2] = {};
    uint64_t mask[2] = {};
    size_t length = 0;
    uint32_t found = 0;  // the trigger bit, or kExcludedBit
  };
  std::vector<std::string> texts;  // upper-cased patterns, in probe order
  std::vector<Probe> probes;       // grouped by first byte, exclusions first in a group
  // For every raw line byte, the probes of the patterns that start with it in either letter
  // case: the first, and one past the last shifted left 16.
  std::array<uint32_t, 256> probe_range{};

  // The baseline filter: the distinct first two bytes of the patterns, with bit 5 set so that
  // both letter cases compare equal (a pattern of one byte takes any second byte), each spread
  // over 16 bytes for the vector compare.
  size_t heads = 0;
  alignas(16) uint8_t firsts[kMostHeads][16] = {};
  alignas(16) uint8_t seconds[kMostHeads][16] = {};
  alignas(16) uint8_t any_second[kMostHeads][16] = {};

  // The filter of SSSE3 and AVX2 processors, whose cost does not grow with the patterns: their
  // first three bytes spread over 8 buckets, a bit each; a byte is in a bucket when the table
  // of its low half lacks the bucket's bit and that of its high half holds it. First byte low
  // and high halves, then the second's and the third's (a bucket takes any byte past the end
  // of a shorter pattern). The low tables are looked up by the raw byte, which gives 0 from
  // 128 on, so the high half alone decides for those bytes.
  alignas(16) uint8_t nibbles[6][16] = {};
};

// Fills tables.nibbles from tables.texts (nibble_tables.cpp).
void FillNibbleTables(ScanTables& tables);

}  // namespace colsift

#define COLSIFT_DECLARE_SCAN_KERNELS(level)                                                  \
  namespace colsift::level {                                                                 \
  void ScanLine(const ScanTables& tables, const unsigned char* p, size_t size,               \
                LineFacts& facts);                                                           \
  size_t ScanLines(const ScanTables& tables, const unsigned char* p, size_t from, size_t end, \
                   ScannedLine* lines, size_t room, size_t& next);                           \
  }

COLSIFT_DECLARE_SCAN_KERNELS(sse2)
COLSIFT_DECLARE_SCAN_KERNELS(ssse3)
COLSIFT_DECLARE_SCAN_KERNELS(avx2)
COLSIFT_DECLARE_SCAN_KERNELS(avx512)

#undef COLSIFT_DECLARE_SCAN_KERNELS
