#pragma once

#include <cstddef>
#include <cstdint>

#include "convert/conversion_plan.h"
#include "engine/chunk_seams.h"
#include "engine/conversion_types.h"
#include "engine/parallel_plan.h"
#include "platform/byte_stream.h"
#include "settings/conversion_settings.h"

namespace colsift {

// The number of worker threads for converting `size` bytes: 0 (one converting thread) for
// small inputs and one-core machines, else the cores the process may run on, capped.
// `requested` (0: none) sets the count whatever the size; 1 means one converting thread.
size_t ConversionThreads(uint64_t size, size_t requested = 0);

// The chunk size for converting `size` bytes on `threads` workers: the plan's 2 MiB, or less
// (down to 256 KiB) for an input too small to give each worker a few chunks, so that the
// workers finish together.
uint64_t ChunkSize(uint64_t size, size_t threads);

// Converts a source that can be read at any offset (CanReadAt) on worker threads, chunk by
// chunk, with the same output and the same failures as ConvertStream: the lines before a
// failing line are written and none after; a failure on a worker is reported here, on the
// calling thread, for the first failing line in file order. Only the calling thread writes to
// the sink and calls `progress`, which gets the bytes of input done so far. With fill-down,
// whose values may come from any line above, the whole source is one chunk on one worker.
// Workers that the system can't start are done without; with none, the calling thread converts
// the whole source alone. A failure of any kind on a worker is rethrown here as it was thrown.
// `conversion`: the run's plan, made once and shared by every worker.
ConversionCounts ConvertInParallel(const SharedPlan& conversion, const ByteSource& source,
                                   ByteSink& sink, const ProgressFn& progress,
                                   const ParallelPlan& plan);
// ConvertInParallel with the plan of `settings`.
ConversionCounts ConvertInParallel(const ConversionSettings& settings, const ByteSource& source,
                                   ByteSink& sink, const ProgressFn& progress,
                                   const ParallelPlan& plan);

}  // namespace colsift
