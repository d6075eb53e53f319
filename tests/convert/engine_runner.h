#pragma once

#include <string>

#include "engine/report_conversion.h"
#include "platform/run_error.h"
#include "tests/convert/memory_streams.h"
#include "tests/convert/reference_model.h"

namespace colsift::testing {

// How a run of the engine over a report in memory ended.
struct EngineRun {
  ModelOutcome outcome;  // the output and the error number, as the model reports them
  ConversionCounts counts;
  size_t flushes = 0;
};

inline EngineRun RunEngine(const ConversionSettings& settings, const std::string& input,
                           const ModelFaults& faults = {}, const ConvertBuffers& buffers = {},
                           size_t read_chunk = kNoLimit) {
  MemorySource source(input, read_chunk, faults.source_fails_at);
  MemorySink sink(faults.sink_limit);
  EngineRun run;
  try {
    run.counts = ConvertStream(settings, source, sink, {}, buffers);
  } catch (const RunError& e) {
    run.outcome.error_number = e.ErrorNumber();
  }
  run.outcome.output = sink.bytes();
  run.flushes = sink.flushes();
  return run;
}

// The output of a conversion that is expected to finish.
inline std::string Convert(const ConversionSettings& settings, const std::string& input) {
  MemorySource source(input);
  MemorySink sink;
  ConvertStream(settings, source, sink);
  return sink.bytes();
}

}  // namespace colsift::testing
