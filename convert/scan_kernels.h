/*
 * Declares the same pair of scanning functions once per instruction-set level, each in its own
 * namespace, so that the builds link side by side and a call names its level.
 */
#pragma once

// The scanner's kernels, built from one source (scan_kernel.inc) for each level in
// scan_kernel_sse2.cpp, scan_kernel_ssse3.cpp and scan_kernel_avx2.cpp.
#include "convert/pattern_scanner.h"

// Opens the namespaces itself, so it must be used at global scope.
#define COLSIFT_DECLARE_SCAN_KERNELS(level)                                                  \
  namespace colsift::level {                                                                 \
  void ScanLine(const ScanTables& tables, const unsigned char* p, size_t size,               \
                LineFacts& facts);                                                           \
  size_t ScanLines(const ScanTables& tables, const unsigned char* p, size_t from, size_t end, \
                   ScannedLine* lines, size_t room, size_t& next);                           \
  }

COLSIFT_DECLARE_SCAN_KERNELS(sse2)
COLSIFT_DECLARE_SCAN_KERNELS(ssse3)
COLSIFT_DECLARE_SCAN_KERNELS(avx2)

#undef COLSIFT_DECLARE_SCAN_KERNELS
