// The scanner's kernels for SSSE3 processors.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "text/text_case.h"  // UpperByte
#include "text/line_splitter.h"
#include "kernels/scan_kernels.h"

#define COLSIFT_KERNEL_SSSE3 1
#include "kernels/kernel_target_begin.h"
#include "kernels/byte_classes.h"
#include "kernels/scan_kernel.inc"
#include "kernels/kernel_target_end.h"
