// The line builder's writer of data lines for SSSE3 processors.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "kernels/line_writer.h"

#define COLSIFT_KERNEL_SSSE3 1
#include "kernels/kernel_target_begin.h"
#include "kernels/byte_classes.h"
#include "kernels/line_writer.inc"
#include "kernels/kernel_target_end.h"
