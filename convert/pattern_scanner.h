#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "convert/conversion_plan.h"
#include "kernels/scan_kernels.h"
#include "kernels/vector_level.h"

namespace colsift {

// True when some byte of the range lies in 33..122, the bytes that make a line not blank.
bool HasPrintable(const char* data, size_t size);

// Finds every exclusion phrase and trigger sequence in a line in one pass over its bytes,
// comparing as if the line were upper-cased, without making the upper-cased copy. A filter on
// the patterns' first bytes leaves few positions to compare in full.
class PatternScanner {
 public:
  // The widest instruction set the scans may use.
  using VectorLevel = colsift::VectorLevel;

  explicit PatternScanner(const std::vector<Pattern>& patterns,
                          VectorLevel widest = VectorLevel::kAvx512);

  // The level whose kernels the scans run: `widest` lowered to what the processor runs.
  VectorLevel Level() const { return kernels_->level; }

  bool Empty() const { return tables_.probes.empty(); }

  // Notes in `facts` each pattern that occurs wholly inside the range. Stops at the first
  // exclusion phrase found, since nothing else matters for an excluded line.
  void Scan(const char* data, size_t size, LineFacts& facts) const {
    kernels_->scan_line(tables_, reinterpret_cast<const unsigned char*>(data), size, facts);
  }

  // Finds the lines ended by a CR or LF in [from, end) of `block` and tests each, in one pass
  // over the bytes. `block` must be readable 32 bytes past `end`. Fills at most `room` lines;
  // returns how many, with `next` at the start of the first line not reported: the line after
  // the last one when `room` ran out, else the line the block ends in the middle of.
  size_t ScanLines(const char* block, size_t from, size_t end, ScannedLine* lines, size_t room,
                   size_t& next) const {
    return kernels_->scan_lines(tables_, reinterpret_cast<const unsigned char*>(block), from,
                                end, lines, room, next);
  }

 private:
  ScanTables tables_;
  const VectorKernels* kernels_;
};

}  // namespace colsift
