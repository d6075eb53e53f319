#include "engine/worker_start.h"

#include <atomic>
#include <new>
#include <system_error>

namespace colsift {
namespace {

// The starts left before they fail; negative: none fails.
std::atomic<int> starts_before_failure{-1};

bool InjectedFailure() {
  int left = starts_before_failure.load(std::memory_order_relaxed);
  while (left > 0 && !starts_before_failure.compare_exchange_weak(left, left - 1)) {
  }
  return left == 0;
}

}  // namespace

void FailThreadStartsAfter(int successes_first) {
  starts_before_failure.store(successes_first < 0 ? -1 : successes_first);
}

std::optional<std::thread> TryStartThread(std::function<void()> work) {
  if (InjectedFailure()) return std::nullopt;
  try {
    return std::thread(std::move(work));
  } catch (const std::system_error&) {
    return std::nullopt;  // EAGAIN: a process limit, or no room for the stack
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace colsift
