#include "convert/vector_level.h"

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
#endif

VectorLevel AskProcessor() {
#if defined(COLSIFT_ASK_CPU)
  __builtin_cpu_init();
  // __builtin_cpu_supports("avx2") also holds the operating system to saving the wide registers.
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
      __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt") && HasLzcnt()) {
    return VectorLevel::kAvx2;
  }
  if (__builtin_cpu_supports("ssse3")) return VectorLevel::kSsse3;
#endif
  return VectorLevel::kBaseline;
}

}  // namespace

VectorLevel DetectVectorLevel() {
  static const VectorLevel level = AskProcessor();
  return level;
}

}  // namespace colsift
