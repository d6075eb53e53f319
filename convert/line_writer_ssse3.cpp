// The line builder's writer of data lines for SSSE3 processors.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "convert/line_writer.h"

#define COLSIFT_KERNEL_SSSE3 1
#include "convert/kernel_target_begin.h"
#include "convert/byte_classes.h"
#include "convert/line_writer.inc"
#include "convert/kernel_target_end.h"
