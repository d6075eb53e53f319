#include "convert/parallel_converter.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "convert/parallel_chunk.h"
#include "convert/stream_converter.h"
#include "platform/step_number.h"

namespace colsift {
namespace {

constexpr int kConversionStep = 700;
constexpr uint64_t kNone = std::numeric_limits<uint64_t>::max();
constexpr size_t kMostThreads = 32;
// Below this a file converts in a fraction of a second on one thread.
constexpr uint64_t kSmallestParallelInput = uint64_t{16} << 20;
constexpr auto kProgressInterval = std::chrono::milliseconds(100);

// A line end byte at the offset of `q` in `block`, and what follows it, decide whether a line
// starts after it; ReadAt fetches what lies past the block.
class LineStartFinder {
 public:
  LineStartFinder(const ByteSource& source, uint64_t size) : source_(source), size_(size) {}

  uint64_t Find(uint64_t from, uint64_t stop) {
    uint64_t q = from - 1;  // a line end here starts a line at q + 1
    while (q < size_ && q + 1 < stop) {
      const char* at = Load(q);
      const size_t avail = static_cast<size_t>(
          std::min<uint64_t>(base_ + length_, stop - 1) - q);
      const size_t hit = FirstLineEnd(at, avail);
      if (hit == avail) {
        q += avail;
        continue;
      }
      q += hit;
      if (*Load(q) == '\n') return q + 1;
      // A carriage return: a line feed after it (zero bytes between don't count) belongs to it.
      uint64_t r = q + 1;
      while (r < size_ && *Load(r) == '\0') ++r;
      if (r < size_ && *Load(r) == '\n') {
        if (r + 1 < stop) return r + 1;
        return kNone;
      }
      return q + 1;
    }
    return stop > size_ ? size_ : kNone;
  }

 private:
  static size_t FirstLineEnd(const char* data, size_t size) {
    const void* cr = std::memchr(data, '\r', size);
    const size_t cr_at = cr ? static_cast<size_t>(static_cast<const char*>(cr) - data) : size;
    const void* lf = std::memchr(data, '\n', cr_at);
    return lf ? static_cast<size_t>(static_cast<const char*>(lf) - data) : cr_at;
  }

  // The byte at `offset` (below size_), with the block that holds it loaded.
  const char* Load(uint64_t offset) {
    if (offset < base_ || offset >= base_ + length_) {
      base_ = offset;
      length_ = 0;
      while (length_ == 0) {
        length_ = source_.ReadAt(offset, block_.get(), kBlock);
        if (length_ == 0) {
          // The file got shorter while it was read: treat what is left as its end.
          size_ = offset;
          block_[0] = '\n';
          length_ = 1;
        }
      }
    }
    return block_.get() + (offset - base_);
  }

  static constexpr size_t kBlock = 64 * 1024;
  const ByteSource& source_;
  uint64_t size_;
  std::unique_ptr<char[]> block_{new char[kBlock]};
  uint64_t base_ = 0;
  size_t length_ = 0;
};

}  // namespace

uint64_t FindLineStart(const ByteSource& source, uint64_t from, uint64_t stop, uint64_t size) {
  LineStartFinder finder(source, size);
  return finder.Find(std::max<uint64_t>(from, 1), stop);
}

namespace {

// The cores this process may run on: fewer than the machine has under taskset or a container's
// CPU set, where more threads than cores would only take turns.
size_t UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof(set), &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<size_t>(count);
  }
  return std::thread::hardware_concurrency();
}

}  // namespace

size_t ConversionThreads(uint64_t size, size_t requested) {
  size_t threads = UsableCores();
  if (requested > 0) {
    threads = requested;
  } else if (size < kSmallestParallelInput) {
    return 0;
  }
  threads = std::min(threads, kMostThreads);
  return threads <= 1 ? 0 : threads;
}

ConversionCounts ConvertInParallel(const ConversionSettings& settings, const ByteSource& source,
                                   ByteSink& sink, const ProgressFn& progress,
                                   const ParallelPlan& plan) {
  StepScope scope(kConversionStep);
  ChunkBoard board(settings, source, plan);
  board.Start();
  ConversionCounts counts;
  try {
    counts = board.WriteInOrder(sink, progress, kProgressInterval);
  } catch (...) {
    board.Stop();
    throw;
  }
  board.Stop();
  return counts;
}

}  // namespace colsift
