#include "engine/report_conversion.h"

#include <algorithm>

#include "convert/line_builder.h"
#include "engine/parallel_converter.h"
#include "engine/stream_converter.h"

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

// A UTF-16 report is decoded as one stream before its lines are found: one pass.
bool StartsAsUtf16(const ConversionOptions& options, const ByteSource& source) {
  if (options.code_page != CodePage::kUnicode) return false;
  unsigned char mark[2] = {0, 0};
  size_t got = 0;
  while (got < 2) {
    const size_t more = source.ReadAt(got, reinterpret_cast<char*>(mark) + got, 2 - got);
    if (more == 0) break;
    got += more;
  }
  return got == 2 && ((mark[0] == 0xFF && mark[1] == 0xFE) || (mark[0] == 0xFE && mark[1] == 0xFF));
}

ConversionCounts Convert(const SharedPlan& conversion, ByteSource& source, ByteSink& sink,
                         const ProgressFn& progress, const ConvertBuffers& buffers,
                         size_t requested_threads) {
  const ConversionOptions& options = conversion->options;
  // A large regular file goes to all cores; a pipe or a terminal streams on this thread. Values
  // filled from the lines above or below make every line depend on the others: one pass. So do
  // records whose starts depend on the lines before them (a wrap mark without a start text).
  if (source.CanReadAt() && source.SizeHint() > 0 && !conversion->Fills() &&
      (!conversion->HasRecords() || conversion->RecordStartsStandAlone()) &&
      !StartsAsUtf16(options, source)) {
    const auto size = static_cast<uint64_t>(source.SizeHint());
    ParallelPlan plan;
    plan.threads = ConversionThreads(size, requested_threads);
    // On one thread too a file of more than a chunk converts on a worker, so that this thread's
    // writing overlaps the converting.
    if (plan.threads == 0 && size > plan.chunk_size) {
      plan.threads = 1;
      // Blocks as large as a conversion on this thread writes: fewer hand-overs to wake it.
      // Reads no larger than the workers': the bytes a read copies are still in the core's
      // cache when they are scanned.
      const size_t read_size = std::min(buffers.read_size, plan.buffers.read_size);
      plan.buffers = buffers;
      plan.buffers.read_size = read_size;
    }
    if (plan.threads > 0) {
      plan.chunk_size = ChunkSize(size, plan.threads);
      return ConvertInParallel(conversion, source, sink, progress, plan);
    }
  }
  StreamConverter converter(conversion, buffers);
  return converter.Run(source, sink, progress);
}

}  // namespace

ConversionCounts ConvertStream(const ConversionSettings& settings, ByteSource& source,
                               ByteSink& sink, const ProgressFn& progress, size_t threads) {
  // The one plan of the run: its texts decoded and its patterns compiled here, once.
  return Convert(MakeSharedPlan(settings), source, sink, progress, ConvertBuffers{}, threads);
}

ConversionCounts ConvertStream(const SharedPlan& plan, ByteSource& source, ByteSink& sink,
                               const ProgressFn& progress, size_t threads) {
  return Convert(plan, source, sink, progress, ConvertBuffers{}, threads);
}

ConversionCounts ConvertStream(const ConversionSettings& settings, ByteSource& source,
                               ByteSink& sink, const ProgressFn& progress,
                               const ConvertBuffers& buffers) {
  return Convert(MakeSharedPlan(settings), source, sink, progress, buffers, 0);
}

}  // namespace colsift
