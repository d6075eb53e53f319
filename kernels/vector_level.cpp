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
// The registers of one CPUID leaf. In a virtual machine each question is a trip to the host
// (about a microsecond), so the leaves are asked here, once each, and nowhere else; the C
// runtime's own feature probe (__builtin_cpu_supports) is left unlinked for the same reason.
struct CpuidLeaf {
  unsigned eax = 0;
  unsigned ebx = 0;
  unsigned ecx = 0;
  unsigned edx = 0;
};

CpuidLeaf AskLeaf(unsigned leaf) {
  CpuidLeaf r;
  __cpuid_count(leaf, 0u, r.eax, r.ebx, r.ecx, r.edx);
  return r;
}

bool Has(unsigned bits, unsigned wanted) { return (bits & wanted) == wanted; }

// The four leaves the levels need: 0 (the highest basic leaf), 1 (SSSE3, POPCNT, OSXSAVE),
// 7 (BMI1, AVX2, BMI2, AVX-512 F, BW and VL) and 0x80000001 (LZCNT), which every x86-64
// processor answers. The wide registers count only when the operating system saves them, as
// XCR0 tells once OSXSAVE says the instruction that reads it may run: the SSE and AVX state
// (bits 1 and 2) for AVX2, and the mask registers and both parts of the 512-bit registers
// (5, 6 and 7) for AVX-512.
VectorLevel AskProcessor() {
  const unsigned highest = AskLeaf(0u).eax;
  const CpuidLeaf basic = AskLeaf(1u);
  const bool ssse3 = Has(basic.ecx, 1u << 9);
  const bool popcnt = Has(basic.ecx, 1u << 23);
  unsigned xcr0 = 0;
  if (Has(basic.ecx, 1u << 27)) {
    unsigned xcr0_high = 0;
    __asm__("xgetbv" : "=a"(xcr0), "=d"(xcr0_high) : "c"(0u));
  }
  const bool avx_state = Has(xcr0, (1u << 1) | (1u << 2));
  const bool avx512_state = avx_state && Has(xcr0, (1u << 5) | (1u << 6) | (1u << 7));
  const CpuidLeaf extended = highest >= 7u ? AskLeaf(7u) : CpuidLeaf{};
  const bool bmi = Has(extended.ebx, (1u << 3) | (1u << 8));
  const bool avx2 = avx_state && Has(extended.ebx, 1u << 5);
  const bool avx512 = avx512_state && Has(extended.ebx, (1u << 16) | (1u << 30) | (1u << 31));
  const bool lzcnt = Has(AskLeaf(0x80000001u).ecx, 1u << 5);
  if (avx2 && bmi && popcnt && lzcnt) return avx512 ? VectorLevel::kAvx512 : VectorLevel::kAvx2;
  if (ssse3) return VectorLevel::kSsse3;
  return VectorLevel::kBaseline;
}
#else
VectorLevel AskProcessor() { return VectorLevel::kBaseline; }
#endif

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
