// Any settings (from a record of fuzzed bytes) and any report bytes, converted by the engine
// with fuzzed buffer and read sizes, and on worker threads in tiny chunks, and compared with
// the plain reference model: the same bytes written and the same way of ending, also when the
// source or the sink fails.
#include <algorithm>
#include <cstring>

#include "engine/parallel_converter.h"
#include "fuzz/fuzz_bytes.h"
#include "tests/convert/engine_runner.h"
#include "tests/convert/reference_model.h"

namespace {

constexpr size_t kReadSizes[] = {64, 65, 100, 257, 4096, size_t{1} << 20};
constexpr size_t kWriteSizes[] = {1, 7, 64, 1000, size_t{1} << 20};
constexpr size_t kChunks[] = {1, 3, 17, 100, 4096, colsift::testing::kNoLimit};
constexpr uint64_t kParallelChunks[] = {1, 2, 7, 64, 1000};


}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace colsift;
  using namespace colsift::testing;
  fuzz::FuzzBytes in(data, size);
  const uint8_t shape = in.Byte();
  const uint8_t fault = in.Byte();
  const ConvertBuffers buffers{kReadSizes[shape % 6], kWriteSizes[(shape / 6) % 5]};
  const size_t chunk = kChunks[(shape / 30) % 6];
  // The record takes the next bytes up to a 0xFF 0xFF marker (or the whole record), so the
  // fuzzer can grow the report without first filling 1600 bytes of settings.
  const std::string_view rest = in.Rest();
  size_t record_end = rest.find("\xFF\xFF");
  if (record_end == std::string_view::npos || record_end > kRecordSize) {
    record_end = rest.size() < kRecordSize ? rest.size() : kRecordSize;
  }
  ConversionSettings settings = fuzz::SettingsFromRecordBytes(rest.substr(0, record_end));
  // The model reads no regular expressions, and of the code pages only ISO-8859-1, whose bytes
  // are their own code points: every other letter is fuzzed as that one.
  settings.options.patterns = false;
  if (settings.options.code_page != CodePage::kBytes) settings.options.code_page = CodePage::kLatin1;
  const size_t report_start = record_end + 2 <= rest.size() ? record_end + 2 : rest.size();
  const std::string report(rest.substr(report_start));

  ModelFaults faults;
  if (fault & 1) faults.source_fails_at = report.empty() ? 0 : (fault >> 2) * report.size() / 64;
  if (fault & 2) faults.sink_limit = static_cast<size_t>(fault >> 2) * 7;

  const ModelOutcome expected = ModelConvert(settings, report, faults);
  const EngineRun actual = RunEngine(settings, report, faults, buffers, chunk);
  COLSIFT_FUZZ_CHECK(actual.outcome.error_number == expected.error_number);
  COLSIFT_FUZZ_CHECK(actual.outcome.output == expected.output);

  // On worker threads, when the fault byte asks for it (the source can't fail there).
  if ((fault & 1) == 0 && (shape & 0x80) != 0) {
    ParallelPlan plan;
    plan.threads = 1 + (fault >> 6);
    plan.chunk_size = kParallelChunks[(fault >> 2) % 5];
    plan.held_output = 64;
    plan.buffers = {64, 64};
    OffsetSource source(report);
    MemorySink sink(faults.sink_limit);
    int error_number = 0;
    try {
      ConvertInParallel(settings, source, sink, {}, plan);
    } catch (const RunError& e) {
      error_number = e.ErrorNumber();
    }
    COLSIFT_FUZZ_CHECK(error_number == expected.error_number);
    COLSIFT_FUZZ_CHECK(sink.bytes() == expected.output);
  }
  return 0;
}
