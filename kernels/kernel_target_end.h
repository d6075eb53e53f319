// Closes kernel_target_begin.h.
#if defined(COLSIFT_KERNEL_AVX512) || defined(COLSIFT_KERNEL_AVX2) || defined(COLSIFT_KERNEL_SSSE3)
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif
#undef COLSIFT_KERNEL_NS
#undef COLSIFT_KERNEL_WIDE
