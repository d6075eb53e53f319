// The scanner's kernels for AVX2 processors.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "convert/conversion_plan.h"  // UpperByte
#include "platform/line_splitter.h"
#include "convert/scan_kernels.h"

// The shared kernel source is compiled here for AVX2; headers included before the target switch
// stay outside it.
#define COLSIFT_KERNEL_AVX2 1
#include "convert/kernel_target_begin.h"
#include "convert/byte_classes.h"
#include "convert/scan_kernel.inc"
#include "convert/kernel_target_end.h"
