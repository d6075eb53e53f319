/*
 * Replaces the program's global operator new and delete with versions built on malloc and free
 * that can be told to fail. The new operators go through Allocate, which checks a size limit and a
 * countdown held in atomics shared by the threads. The arming thread is exempt through a
 * thread-local flag, so StopFailingAllocations has to run on that same thread to lift the
 * exemption.
 */
#include "tests/support/failing_allocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace colsift::testing {
namespace {

std::atomic<size_t> g_least{0};  // 0: nothing fails
// Allocations on other threads that still pass before the one that fails, while counting.
std::atomic<bool> g_counting{false};
// Signed, because it goes on falling below zero after the failure.
std::atomic<long long> g_passing{0};
thread_local bool t_exempt = false;

void* Allocate(size_t size) {
  const size_t least = g_least.load(std::memory_order_relaxed);
  if (least != 0 && size >= least && !t_exempt) throw std::bad_alloc();
  // fetch_sub returns the value before the subtraction: from 2, the calls see 2, 1 and 0, so the
  // third fails, and later ones see negative values and pass.
  if (g_counting.load(std::memory_order_relaxed) && !t_exempt &&
      g_passing.fetch_sub(1, std::memory_order_relaxed) == 0) {
    throw std::bad_alloc();
  }
  // malloc may return null for size 0, but operator new must not.
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

}  // namespace

void FailLargeAllocationsOnOtherThreads(size_t least) {
  t_exempt = true;
  g_least.store(least);
}

void FailAllocationsOnOtherThreadsAfter(size_t passing) {
  t_exempt = true;
  g_passing.store(static_cast<long long>(passing));
  g_counting.store(true);
}

void StopFailingAllocations() {
  g_least.store(0);
  g_counting.store(false);
  t_exempt = false;
}

}  // namespace colsift::testing

using colsift::testing::Allocate;

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
// This form reports failure by null, so the exception must not leave it.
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
