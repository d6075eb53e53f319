#include "tests/support/failing_allocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace colsift::testing {
namespace {

std::atomic<size_t> g_least{0};  // 0: nothing fails
thread_local bool t_exempt = false;

void* Allocate(size_t size) {
  const size_t least = g_least.load(std::memory_order_relaxed);
  if (least != 0 && size >= least && !t_exempt) throw std::bad_alloc();
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

}  // namespace

void FailLargeAllocationsOnOtherThreads(size_t least) {
  t_exempt = true;
  g_least.store(least);
}

void StopFailingAllocations() {
  g_least.store(0);
  t_exempt = false;
}

}  // namespace colsift::testing

using colsift::testing::Allocate;

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }
void operator delete[](void* block, size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
