#pragma once

#include <cstddef>
#include <string_view>

namespace colsift {

// The instruction sets the vector kernels are built for. Each level means one feature set for
// every kernel (the scanner's and the line builder's alike):
//   kBaseline  SSE2, which every x86-64 processor has: the shipped build's own code;
//   kSsse3     SSSE3, for its byte shuffle;
//   kAvx2      AVX2 with BMI1, BMI2, LZCNT and POPCNT, which every AVX2 processor has;
//   kAvx512    kAvx2 and AVX-512 F, BW and VL, with the operating system saving the mask and
//              512-bit registers.
// The target switches that build a kernel for a level are in kernel_target_begin.h.
enum class VectorLevel { kBaseline, kSsse3, kAvx2, kAvx512 };

// The widest level this processor runs. Asks the processor once, on the first call; the only
// place that asks it.
VectorLevel DetectVectorLevel();

// `wanted` (a caller's cap, as tests hold a path to a lower level) lowered to what the
// processor runs.
inline VectorLevel UsableLevel(VectorLevel wanted) {
  const VectorLevel detected = DetectVectorLevel();
  return wanted < detected ? wanted : detected;
}

// What the kernels read and write: scan_kernels.h and line_writer.h.
struct ScanTables;
struct LineFacts;
struct ScannedLine;
struct FastLine;

// The kernels built for one level, one table a level: the scanner and the line builder take
// theirs from the same table, chosen once.
struct VectorKernels {
  VectorLevel level;
  const char* name;  // "sse2", "ssse3", "avx2" or "avx512"
  // The patterns of one line (PatternScanner::Scan).
  void (*scan_line)(const ScanTables& tables, const unsigned char* p, size_t size,
                    LineFacts& facts);
  // The lines of a block and their facts (PatternScanner::ScanLines).
  size_t (*scan_lines)(const ScanTables& tables, const unsigned char* p, size_t from,
                       size_t end, ScannedLine* lines, size_t room, size_t& next);
  // A data line's delimited line written at `at`; returns its end. Null at the baseline,
  // whose lines the builder writes the plain way.
  char* (*write_data_line)(const FastLine& layout, std::string_view line, char* at,
                           const char* readable_end);
};

// The kernels of the widest level up to `widest` that this processor runs.
const VectorKernels& KernelsFor(VectorLevel widest);

// The kernels of the widest level this processor runs.
inline const VectorKernels& Kernels() { return KernelsFor(VectorLevel::kAvx512); }

}  // namespace colsift
