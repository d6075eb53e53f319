#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "convert/conversion_plan.h"
#include "convert/vector_level.h"

namespace colsift {

// What the tests before output found in one line.
struct LineFacts {
  bool printable = false;   // holds a byte in 33..122, so the line is not blank
  bool excluded = false;    // holds an exclusion phrase
  uint16_t triggered = 0;   // bit k: the trigger of group column k occurs in the line
};

// True when some byte of the range lies in 33..122, the bytes that make a line not blank.
bool HasPrintable(const char* data, size_t size);

// The offset of the first CR or LF in [from, end) of `block`, or `end` when there is none.
// `block` must be readable 16 bytes past `end`.
size_t FindLineEnd(const char* block, size_t from, size_t end);

// A line that ScanLines found: `size` bytes from `begin` of the block, ended by the CR, LF or
// CR LF right after them, with what the tests found in it.
struct ScannedLine {
  size_t begin = 0;
  size_t size = 0;
  LineFacts facts;
  uint8_t end_length = 1;  // 2 for a CR LF pair
};

// Finds every exclusion phrase and trigger sequence in a line in one pass over its bytes,
// comparing as if the line were upper-cased, without making the upper-cased copy. A filter on
// the patterns' first bytes leaves few positions to compare in full.
class PatternScanner {
 public:
  // The widest instruction set ScanLines may use.
  using VectorLevel = colsift::VectorLevel;

  explicit PatternScanner(const std::vector<Pattern>& patterns,
                          VectorLevel widest = VectorLevel::kAvx2);

  bool Empty() const { return entries_.empty(); }

  // Notes in `facts` each pattern that occurs wholly inside the range. Stops at the first
  // exclusion phrase found, since nothing else matters for an excluded line.
  void Scan(const char* data, size_t size, LineFacts& facts) const {
    (this->*scan_)(reinterpret_cast<const unsigned char*>(data), size, facts);
  }

  // Finds the lines ended by a CR or LF in [from, end) of `block` and tests each, in one pass
  // over the bytes. `block` must be readable 32 bytes past `end`. Fills at most `room` lines;
  // returns how many, with `next` at the start of the first line not reported: the line after
  // the last one when `room` ran out, else the line the block ends in the middle of.
  size_t ScanLines(const char* block, size_t from, size_t end, ScannedLine* lines, size_t room,
                   size_t& next) const {
    return (this->*scan_lines_)(reinterpret_cast<const unsigned char*>(block), from, end, lines,
                                room, next);
  }

 private:
  struct Entry {
    std::string text;  // upper-cased pattern
    uint16_t trigger_bit = 0;  // 0 for an exclusion phrase
  };
  // Most distinct two-byte heads: 12 phrases and 10 triggers.
  static constexpr size_t kMostHeads = 22;
  using ScanFn = void (PatternScanner::*)(const unsigned char*, size_t, LineFacts&) const;
  using ScanLinesFn = size_t (PatternScanner::*)(const unsigned char*, size_t, size_t,
                                                 ScannedLine*, size_t, size_t&) const;

  // The block scan's compare of the patterns at a candidate: each pattern's first 16 bytes
  // (upper-cased, with masks of the bytes it has) against line bytes upper-cased 8 at once.
  struct Probe {
    uint64_t head[2] = {};
    uint64_t mask[2] = {};
    size_t length = 0;
    uint32_t found = 0;  // the trigger bit, or kExcludedBit
    uint32_t entry = 0;  // in entries_, for the bytes past the first 16
  };
  static constexpr size_t kProbeBytes = 16;
  // True when the bytes of the probe's pattern past its first 16 match those at `at`.
  bool TailMatches(const Probe& probe, const unsigned char* at) const;

  // Set in MatchBits's result when an exclusion phrase starts at the byte.
  static constexpr uint32_t kExcludedBit = 1u << 16u;
  // Compares the patterns that start with the byte at `at`, `rest` bytes from the line's end:
  // the trigger bits of those found, with kExcludedBit once an exclusion phrase is found.
  uint32_t MatchBits(const unsigned char* at, size_t rest) const;
  // MatchBits noted in `facts`; true when the line is excluded.
  bool MatchAt(const unsigned char* at, size_t rest, LineFacts& facts) const {
    const uint32_t found = MatchBits(at, rest);
    facts.triggered = static_cast<uint16_t>(facts.triggered | found);
    if ((found & kExcludedBit) == 0) return false;
    facts.excluded = true;
    return true;
  }
  // Tests every position of the range through the first-byte table alone.
  bool ScanBytes(const unsigned char* p, size_t from, size_t to, LineFacts& facts) const;
  // A bit for each of the 16 positions at `at` whose two bytes pass the filter.
  template <size_t kHeads, bool kAnySecond>
  unsigned CandidateMask(const unsigned char* at) const;
  // The scan for a given number of heads, so that the filter loop is unrolled; kAnySecond
  // when some pattern is one byte long.
  template <size_t kHeads, bool kAnySecond>
  void ScanWith(const unsigned char* p, size_t size, LineFacts& facts) const;
  void ScanPlain(const unsigned char* p, size_t size, LineFacts& facts) const;
  // ScanLines with the filter of ScanWith; kHeads 0 when there are no patterns.
  template <size_t kHeads, bool kAnySecond>
  size_t ScanLinesWith(const unsigned char* p, size_t from, size_t end, ScannedLine* lines,
                       size_t room, size_t& next) const;
  // The pass of ScanLines, `bits_at` giving the line ends, candidates and printable bytes of
  // 64 bytes at a time.
  template <typename BitsAt>
  size_t ScanLinesLoop(const BitsAt& bits_at, const unsigned char* p, size_t from, size_t end,
                       ScannedLine* lines, size_t room, size_t& next) const;
  // ScanLines a line at a time, where there is no vector filter.
  size_t ScanLinesPlain(const unsigned char* p, size_t from, size_t end, ScannedLine* lines,
                        size_t room, size_t& next) const;
  // ScanLines with a filter of table lookups by the low and high half of each byte, whose
  // cost does not grow with the number of patterns; chosen where the processor has SSSE3.
  size_t ScanLinesByNibbles(const unsigned char* p, size_t from, size_t end, ScannedLine* lines,
                            size_t room, size_t& next) const;
  // ScanLinesByNibbles 32 bytes at a time, where the processor has AVX2.
  size_t ScanLinesByNibblesAvx2(const unsigned char* p, size_t from, size_t end,
                                ScannedLine* lines, size_t room, size_t& next) const;
  // Fills the nibble tables from the patterns; false when the processor lacks SSSE3.
  bool SetUpNibbleFilter();
  static bool Avx2Available();
  static ScanFn ChooseScan(size_t heads, bool any_second);
  static ScanLinesFn ChooseScanLines(size_t heads, bool any_second);

  std::vector<Entry> entries_;  // grouped by first byte
  std::vector<Probe> probes_;   // one an entry, in the same order
  // For every raw line byte, the probes of the patterns that start with it in either letter
  // case: the first, and one past the last shifted left 16.
  std::array<uint32_t, 256> probe_range_{};
  // The distinct first two bytes of the patterns, with bit 5 set so that both letter cases
  // compare equal (a pattern of one byte has 0 as its second, matching anything), each
  // spread over 16 bytes for the vector compare.
  alignas(16) uint8_t firsts_[kMostHeads][16] = {};
  alignas(16) uint8_t seconds_[kMostHeads][16] = {};
  alignas(16) uint8_t any_second_[kMostHeads][16] = {};
  // For the nibble filter: the patterns' first three bytes are spread over 8 buckets, a bit
  // each; a byte is in a bucket when the table of its low half lacks the bucket's bit and
  // that of its high half holds it. First byte low and high halves, then the second's and the
  // third's (a bucket takes any byte past the end of a shorter pattern). The low tables are
  // looked up by the raw byte, which gives 0 from 128 on, so the high half alone decides
  // for those bytes.
  alignas(16) uint8_t nibbles_[6][16] = {};
  size_t heads_ = 0;
  ScanFn scan_ = &PatternScanner::ScanPlain;
  ScanLinesFn scan_lines_ = &PatternScanner::ScanLinesPlain;
  // For every raw line byte, 1 + the index of its bucket's first entry, or 0 when no pattern
  // starts with that byte in either letter case.
  std::array<uint8_t, 256> bucket_of_byte_{};
  std::array<uint8_t, 256> bucket_end_{};  // by upper-cased first byte: one past the last entry
};

}  // namespace colsift
