// Replaces the global operator new and delete of the test program with versions that count
// the bytes in use, so a test can show that a conversion's memory stays bounded.
#include "tests/convert/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace colsift::testing {
namespace {

std::atomic<size_t> g_live{0};
std::atomic<size_t> g_peak{0};
// Keeps the size in front of the block; 16 bytes keep the block's alignment.
constexpr size_t kHeader = 16;

void* CountedAllocate(size_t size) {
  void* base = std::malloc(size + kHeader);
  if (base == nullptr) throw std::bad_alloc();
  *static_cast<size_t*>(base) = size;
  const size_t live = g_live.fetch_add(size) + size;
  size_t peak = g_peak.load();
  while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
  }
  return static_cast<char*>(base) + kHeader;
}

void CountedFree(void* block) noexcept {
  if (block == nullptr) return;
  void* base = static_cast<char*>(block) - kHeader;
  g_live.fetch_sub(*static_cast<size_t*>(base));
  std::free(base);
}

}  // namespace

size_t LiveHeapBytes() { return g_live.load(); }
size_t PeakHeapBytes() { return g_peak.load(); }
void ResetPeakHeapBytes() { g_peak.store(g_live.load()); }

}  // namespace colsift::testing

using colsift::testing::CountedAllocate;
using colsift::testing::CountedFree;

void* operator new(size_t size) { return CountedAllocate(size); }
void* operator new[](size_t size) { return CountedAllocate(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  try {
    return CountedAllocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  try {
    return CountedAllocate(size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* block) noexcept { CountedFree(block); }
void operator delete[](void* block) noexcept { CountedFree(block); }
void operator delete(void* block, size_t) noexcept { CountedFree(block); }
void operator delete[](void* block, size_t) noexcept { CountedFree(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { CountedFree(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { CountedFree(block); }
