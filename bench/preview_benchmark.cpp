// Micro-benchmarks of the preview over a generated ledger of 16 MiB. Its report reader, as the
// bytes stand and as a UTF-16 report decoded as it is read: a pass over every line (what the
// line count and End cost), and jumps to lines anywhere once the line index is built (what
// the cursor keys cost). Its delimited line of the cursor's line, with and without fill-down,
// in a ledger with no group id line: jumps to lines in its lower half and steps down from one.
// The reports are files in a temporary directory, read through the page cache;
// bytes_per_second is the report file's bytes, items are lines.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "bench/report_generator.h"
#include "platform/report_reader.h"
#include "preview/preview_report.h"
#include "preview/utf16_text.h"

namespace colsift::bench {
namespace {

// The ledger written once as its bytes and once in UTF-16, removed at the end.
class Reports {
 public:
  Reports()
      : dir_(std::filesystem::temp_directory_path() /
             ("colsift-preview-bench-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir_);
    const std::string ledger = GenerateReport({7, 16u << 20, true});
    Write(Path(false), ledger);
    Write(Path(true), Utf16LeReport(ledger));
  }
  ~Reports() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  std::string Path(bool utf16) const {
    return (dir_ / (utf16 ? "utf16.txt" : "bytes.txt")).string();
  }

 private:
  static void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::filesystem::path dir_;
};

const Reports& TheReports() {
  static const Reports reports;
  return reports;
}

// A reader over the report, the UTF-16 one through its decoded text.
struct Reader {
  explicit Reader(bool utf16)
      : file(TheReports().Path(utf16)),
        text(utf16 ? Utf16Text::Of(file) : nullptr),
        reader(text ? static_cast<platform::ReportBytes&>(*text) : file) {}
  platform::ReportFile file;
  std::unique_ptr<Utf16Text> text;
  platform::ReportReader reader;
};

void BM_CountLines(benchmark::State& state) {
  const bool utf16 = state.range(0) != 0;
  uint64_t lines = 0;
  for (auto _ : state) {
    Reader reader(utf16);
    lines = reader.reader.LineCount();
    benchmark::DoNotOptimize(lines);
  }
  const auto size = static_cast<int64_t>(std::filesystem::file_size(TheReports().Path(utf16)));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * lines));
}
BENCHMARK(BM_CountLines)->Arg(0)->Arg(1)->ArgName("utf16")->Unit(benchmark::kMillisecond);

void BM_JumpToLines(benchmark::State& state) {
  const bool utf16 = state.range(0) != 0;
  Reader reader(utf16);
  const uint64_t count = reader.reader.LineCount();
  std::mt19937_64 random(3);
  std::string line;
  for (auto _ : state) {
    reader.reader.ReadLine(1 + random() % count, line);
    benchmark::DoNotOptimize(line.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_JumpToLines)->Arg(0)->Arg(1)->ArgName("utf16")->Unit(benchmark::kMicrosecond);

// The ledger described with no group row (its customer headings dropped as a phrase), so that
// no line starts the filled values afresh; with `fill_down` or without.
ConversionSettings UngroupedLedger(bool fill_down) {
  ConversionSettings settings = LedgerSettings();
  settings.GroupIdTable().Row(1) = {};
  settings.exclusions.Phrase(10) = "CUSTOMER:";
  settings.options.fill_down = fill_down;
  return settings;
}

// The ungrouped ledger read as records: each detail line starts one (its date "/91"), and
// every other data line the phrases leave continues it, so that the preview walks the engine
// from a record start to find a line's record.
ConversionSettings LedgerRecords() {
  ConversionSettings settings = UngroupedLedger(false);
  settings.records.start_text = "/91 ";
  return settings;
}

// The preview of the ledger after End: the last line's delimited line asked for once.
struct Preview {
  explicit Preview(bool fill_down, bool records = false)
      : settings(records ? LedgerRecords() : UngroupedLedger(fill_down)),
        report(TheReports().Path(false), settings) {
    count = report.LineCount();
    uint64_t stopped = 0;
    report.DelimitedLine(count, &stopped);
  }
  ConversionSettings settings;
  PreviewReport report;
  uint64_t count = 0;
};

// A jump (PgUp, PgDn, a far cursor move) to a line in the lower half of the report.
void BM_DelimitedLineJump(benchmark::State& state) {
  Preview preview(state.range(0) != 0);
  std::mt19937_64 random(5);
  uint64_t stopped = 0;
  for (auto _ : state) {
    const uint64_t n = preview.count / 2 + 1 + random() % (preview.count / 2);
    benchmark::DoNotOptimize(preview.report.DelimitedLine(n, &stopped));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_DelimitedLineJump)->Arg(0)->Arg(1)->ArgName("fill_down")
    ->Unit(benchmark::kMicrosecond);

// Down, key after key, from three quarters into the report.
void BM_DelimitedLineStepDown(benchmark::State& state) {
  Preview preview(state.range(0) != 0);
  const uint64_t first = preview.count / 4 * 3;
  uint64_t n = first;
  uint64_t stopped = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(preview.report.DelimitedLine(n, &stopped));
    n = n == preview.count ? first : n + 1;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_DelimitedLineStepDown)->Arg(0)->Arg(1)->ArgName("fill_down")
    ->Unit(benchmark::kMicrosecond);

// The same two with records over lines: a jump walks from the nearest record start kept
// (about 1024 lines apart), a step down from the last walk's.
void BM_RecordsDelimitedLineJump(benchmark::State& state) {
  Preview preview(false, true);
  std::mt19937_64 random(5);
  uint64_t stopped = 0;
  for (auto _ : state) {
    const uint64_t n = preview.count / 2 + 1 + random() % (preview.count / 2);
    benchmark::DoNotOptimize(preview.report.DelimitedLine(n, &stopped));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_RecordsDelimitedLineJump)->Unit(benchmark::kMicrosecond);

void BM_RecordsDelimitedLineStepDown(benchmark::State& state) {
  Preview preview(false, true);
  const uint64_t first = preview.count / 4 * 3;
  uint64_t n = first;
  uint64_t stopped = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(preview.report.DelimitedLine(n, &stopped));
    benchmark::DoNotOptimize(preview.report.PlaceOf(n));
    n = n == preview.count ? first : n + 1;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_RecordsDelimitedLineStepDown)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace colsift::bench

BENCHMARK_MAIN();
