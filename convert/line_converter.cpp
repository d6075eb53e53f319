#include "convert/line_converter.h"

#include "convert/line_builder.h"
#include "convert/parallel_converter.h"
#include "convert/stream_converter.h"

namespace colsift {

std::string NumericOnly(std::string_view value) {
  std::string result(value.size() + 1, '\0');
  result.resize(static_cast<size_t>(WriteNumericOnly(result.data(), value) - result.data()));
  return result;
}

ConversionCounts ConvertStream(const ConversionSettings& settings, ByteSource& source,
                               ByteSink& sink, const ProgressFn& progress) {
  return ConvertStream(settings, source, sink, progress, ConvertBuffers{});
}

namespace {

ConversionCounts Convert(const ConversionSettings& settings, ByteSource& source, ByteSink& sink,
                         const ProgressFn& progress, const ConvertBuffers& buffers,
                         size_t requested_threads) {
  // A large regular file goes to all cores; a pipe or a terminal streams on this thread. Values
  // filled down from the line above make every line depend on all before it: one pass.
  if (source.CanReadAt() && source.SizeHint() > 0 && !settings.options.fill_down) {
    const auto size = static_cast<uint64_t>(source.SizeHint());
    ParallelPlan plan;
    plan.threads = ConversionThreads(size, requested_threads);
    // On one thread too a file of more than a chunk converts on a worker, so that this thread's
    // writing overlaps the converting.
    if (plan.threads == 0 && size > plan.chunk_size) {
      plan.threads = 1;
      // Blocks as large as a conversion on this thread writes: fewer hand-overs to wake it.
      plan.buffers = buffers;
    }
    if (plan.threads > 0) {
      plan.chunk_size = ChunkSize(size, plan.threads);
      return ConvertInParallel(settings, source, sink, progress, plan);
    }
  }
  StreamConverter converter(settings, buffers);
  return converter.Run(source, sink, progress);
}

}  // namespace

ConversionCounts ConvertStream(const ConversionSettings& settings, ByteSource& source,
                               ByteSink& sink, const ProgressFn& progress, size_t threads) {
  return Convert(settings, source, sink, progress, ConvertBuffers{}, threads);
}

ConversionCounts ConvertStream(const ConversionSettings& settings, ByteSource& source,
                               ByteSink& sink, const ProgressFn& progress,
                               const ConvertBuffers& buffers) {
  return Convert(settings, source, sink, progress, buffers, 0);
}

}  // namespace colsift
