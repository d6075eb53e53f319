#pragma once

#include <cstddef>

namespace colsift::testing {

// Replaces the global operator new of the test program: while armed, a request of at least
// `least` bytes made on any thread but the one that armed it throws std::bad_alloc, as it
// would in a process out of memory, so a test can fail a worker's allocations and nothing
// else. Linked into a test program by listing failing_allocation.cpp among its sources.
void FailLargeAllocationsOnOtherThreads(size_t least);
// As above, but by count: the first `passing` allocations made on other threads succeed, the
// next one fails and those after it succeed again, so a sweep of counts fails each allocation
// of a worker in turn.
void FailAllocationsOnOtherThreadsAfter(size_t passing);
void StopFailingAllocations();

// Arms FailLargeAllocationsOnOtherThreads for the lifetime of the scope.
class LargeAllocationsFailOnOtherThreads {
 public:
  explicit LargeAllocationsFailOnOtherThreads(size_t least) {
    FailLargeAllocationsOnOtherThreads(least);
  }
  ~LargeAllocationsFailOnOtherThreads() { StopFailingAllocations(); }
  LargeAllocationsFailOnOtherThreads(const LargeAllocationsFailOnOtherThreads&) = delete;
  LargeAllocationsFailOnOtherThreads& operator=(const LargeAllocationsFailOnOtherThreads&) =
      delete;
};

// Arms FailAllocationsOnOtherThreadsAfter for the lifetime of the scope.
class AllocationsFailOnOtherThreadsAfter {
 public:
  explicit AllocationsFailOnOtherThreadsAfter(size_t passing) {
    FailAllocationsOnOtherThreadsAfter(passing);
  }
  ~AllocationsFailOnOtherThreadsAfter() { StopFailingAllocations(); }
  AllocationsFailOnOtherThreadsAfter(const AllocationsFailOnOtherThreadsAfter&) = delete;
  AllocationsFailOnOtherThreadsAfter& operator=(const AllocationsFailOnOtherThreadsAfter&) =
      delete;
};

}  // namespace colsift::testing
