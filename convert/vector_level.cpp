#include "kernels/vector_level.h"

#include "kernels/line_writer.h"
#include "kernels/scan_kernels.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>
#define COLSIFT_ASK_CPU 1
#endif

namespace colsift {
namespace {

#if defined(COLSIFT_ASK_CPU)
// LZCNT, which no compiler's feature test names alike: bit 5 of ECX in leaf 0x80000001.
bool HasLzcnt() {
  unsigned eax = 0;
  unsigned ebx = 0;
  unsigned ecx = 0;
  unsigned edx = 0;
  if (__get_cpuid(0x80000001u, &eax, &ebx, &ecx, &edx) == 0) return false;
  return (ecx & (1u << 5)) != 0;
}

// AVX-512 F, BW and VL (leaf 7, EBX bits 16, 30 and 31), with the operating system saving
// what they use: XCR0 holds the SSE and AVX state (bits 1 and 2), the mask registers (5) and
// both parts of the 512-bit registers (6 and 7). XCR0 is read only once OSXSAVE (leaf 1, ECX
// bit 27) says the instruction that reads it may run.
bool HasAvx512() {
  unsigned eax = 0;
  unsigned ebx = 0;
  unsigned ecx = 0;
  unsigned edx = 0;
  if (__get_cpuid(1u, &eax, &ebx, &ecx, &edx) == 0 || (ecx & (1u << 27)) == 0) return false;
  if (__get_cpuid_count(7u, 0u, &eax, &ebx, &ecx, &edx) == 0) return false;
  constexpr unsigned kFBwVl = (1u << 16) | (1u << 30) | (1u << 31);
  if ((ebx & kFBwVl) != kFBwVl) return false;
  unsigned xcr0_low = 0;
  unsigned xcr0_high = 0;
  __asm__("xgetbv" : "=a"(xcr0_low), "=d"(xcr0_high) : "c"(0u));
  constexpr unsigned kState = (1u << 1) | (1u << 2) | (1u << 5) | (1u << 6) | (1u << 7);
  return (xcr0_low & kState) == kState;
}
#endif

VectorLevel AskProcessor() {
#if defined(COLSIFT_ASK_CPU)
  __builtin_cpu_init();
  // __builtin_cpu_supports("avx2") also holds the operating system to saving the wide registers.
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
      __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt") && HasLzcnt()) {
    return HasAvx512() ? VectorLevel::kAvx512 : VectorLevel::kAvx2;
  }
  if (__builtin_cpu_supports("ssse3")) return VectorLevel::kSsse3;
#endif
  return VectorLevel::kBaseline;
}

// One table a level, in the order of VectorLevel.
constexpr VectorKernels kTables[] = {
    {VectorLevel::kBaseline, "sse2", &sse2::ScanLine, &sse2::ScanLines, nullptr},
    {VectorLevel::kSsse3, "ssse3", &ssse3::ScanLine, &ssse3::ScanLines, &ssse3::WriteDataLine},
    {VectorLevel::kAvx2, "avx2", &avx2::ScanLine, &avx2::ScanLines, &avx2::WriteDataLine},
    // The AVX2 writer: one built for AVX-512 measured no faster.
    {VectorLevel::kAvx512, "avx512", &avx512::ScanLine, &avx512::ScanLines,
     &avx2::WriteDataLine},
};

}  // namespace

VectorLevel DetectVectorLevel() {
  static const VectorLevel level = AskProcessor();
  return level;
}

const VectorKernels& KernelsFor(VectorLevel widest) {
  return kTables[static_cast<size_t>(UsableLevel(widest))];
}

}  // namespace colsift
