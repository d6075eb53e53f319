#pragma once

namespace colsift {

// The widest instruction set a vector path may use, where the processor has it. The shipped
// build is baseline x86-64; the wider paths are chosen at run time, and tests hold a path to a
// lower level to reach every one.
enum class VectorLevel { kBaseline, kSsse3, kAvx2 };

}  // namespace colsift
