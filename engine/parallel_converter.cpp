#include "engine/parallel_converter.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/parallel_chunk.h"
#include "engine/stream_converter.h"
#include "core/step_number.h"
#include "core/step_table.h"

namespace colsift {
namespace {

constexpr size_t kMostThreads = 32;
// Below this a file converts in a fraction of a second on one thread.
constexpr uint64_t kSmallestParallelInput = uint64_t{16} << 20;
constexpr auto kProgressInterval = std::chrono::milliseconds(100);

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

uint64_t ChunkSize(uint64_t size, size_t threads) {
  constexpr uint64_t kSmallestChunk = uint64_t{256} << 10;
  // Eight a worker: smaller chunks keep less output waiting to be written, and every page of it
  // is memory the system must first clear and map, which costs more than a chunk's bookkeeping.
  constexpr uint64_t kChunksAWorker = 8;
  const uint64_t largest = ParallelPlan{}.chunk_size;
  const uint64_t even = size / (kChunksAWorker * std::max<uint64_t>(threads, 1));
  return std::clamp(even, kSmallestChunk, largest);
}

ConversionCounts ConvertInParallel(const ConversionSettings& settings, const ByteSource& source,
                                   ByteSink& sink, const ProgressFn& progress,
                                   const ParallelPlan& plan) {
  StepScope scope(step::kConversion);
  return ConvertInParallel(MakeSharedPlan(settings), source, sink, progress, plan);
}

ConversionCounts ConvertInParallel(const SharedPlan& conversion, const ByteSource& source,
                                   ByteSink& sink, const ProgressFn& progress,
                                   const ParallelPlan& asked) {
  StepScope scope(step::kConversion);
  ParallelPlan plan = asked;
  if (conversion->Fills() ||
      (conversion->HasRecords() && !conversion->RecordStartsStandAlone())) {
    // A filled value may come from any line above (or below, within a bound): the whole file
    // is one chunk on one worker; so is a report of records whose starts depend on the lines
    // before them (a wrap mark without a start text),
    // which still lets this thread write while it converts.
    plan.threads = 1;
    plan.chunk_size = std::max<uint64_t>(static_cast<uint64_t>(std::max<int64_t>(source.SizeHint(), 1)), 1);
  }
  ChunkBoard board(conversion, source, plan);
  if (board.Start() == 0) {
    // No thread could be started: this one converts the whole input alone, to the same bytes.
    board.Stop();
    RangeSource whole(source, 0, static_cast<uint64_t>(std::max<int64_t>(source.SizeHint(), 0)));
    StreamConverter converter(conversion, plan.buffers);
    return converter.Run(whole, sink, progress);
  }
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
