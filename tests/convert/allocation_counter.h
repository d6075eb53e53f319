#pragma once

#include <cstddef>

namespace colsift::testing {

// Bytes allocated through operator new in this test program and not yet freed.
size_t LiveHeapBytes();
// The highest LiveHeapBytes() since the last ResetPeakHeapBytes().
size_t PeakHeapBytes();
void ResetPeakHeapBytes();

}  // namespace colsift::testing
