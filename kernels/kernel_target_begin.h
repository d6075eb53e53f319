// Included by a kernel's source file for one level, after every other header and before the
// kernel's body; kernel_target_end.h closes it. The including file defines which level:
//   COLSIFT_KERNEL_SSE2, COLSIFT_KERNEL_SSSE3, COLSIFT_KERNEL_AVX2 or COLSIFT_KERNEL_AVX512.
// Everything between the two is built for that level's instruction set (the feature sets of
// VectorLevel) and lies in the namespace colsift::<level> (COLSIFT_KERNEL_NS), so that no
// inline function built for a wider set can stand in for a narrower copy elsewhere. The
// kernels are chosen only after DetectVectorLevel(). No include guard: each kernel file
// includes it once. COLSIFT_KERNEL_WIDE marks the levels with 32-byte registers and AVX2's
// bit instructions, which AVX-512 keeps.
#if defined(COLSIFT_KERNEL_AVX512)
#define COLSIFT_KERNEL_NS avx512
#define COLSIFT_KERNEL_WIDE 1
#if defined(__clang__)
#pragma clang attribute push(                                                              \
    __attribute__((target("avx2,bmi,bmi2,lzcnt,popcnt,avx512f,avx512bw,avx512vl"))),      \
    apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,bmi,bmi2,lzcnt,popcnt,avx512f,avx512bw,avx512vl")
#endif
#elif defined(COLSIFT_KERNEL_AVX2)
#define COLSIFT_KERNEL_NS avx2
#define COLSIFT_KERNEL_WIDE 1
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,bmi,bmi2,lzcnt,popcnt"))), \
                             apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,bmi,bmi2,lzcnt,popcnt")
#endif
#elif defined(COLSIFT_KERNEL_SSSE3)
#define COLSIFT_KERNEL_NS ssse3
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("ssse3"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("ssse3")
#endif
#elif defined(COLSIFT_KERNEL_SSE2)
#define COLSIFT_KERNEL_NS sse2  // the baseline: no switch
#else
#error "a kernel file names its level before including kernel_target_begin.h"
#endif
