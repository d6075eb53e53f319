#pragma once

namespace colsift {

// The instruction sets the vector kernels are built for. Each level means one feature set for
// every kernel (the scanner's and the line builder's alike):
//   kBaseline  SSE2, which every x86-64 processor has: the shipped build's own code;
//   kSsse3     SSSE3, for its byte shuffle;
//   kAvx2      AVX2 with BMI1, BMI2, LZCNT and POPCNT, which every AVX2 processor has.
// The target switches that build a kernel for a level are in kernel_target_begin.h.
enum class VectorLevel { kBaseline, kSsse3, kAvx2 };

// The widest level this processor runs. Asks the processor once, on the first call.
VectorLevel DetectVectorLevel();

// `wanted` (a caller's cap, as tests hold a path to a lower level) lowered to what the
// processor runs.
inline VectorLevel UsableLevel(VectorLevel wanted) {
  const VectorLevel detected = DetectVectorLevel();
  return wanted < detected ? wanted : detected;
}

}  // namespace colsift
