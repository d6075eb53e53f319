// Benchmarks of a report holding one giant line (its line ends lost), read through the page
// cache from files in a temporary directory:
// - the preview opened on a report of one line of N MiB and closed (F2): its first screen,
//   which reads the line only as far as the preview keeps it, so the time stays flat in N;
// - the check (F4) and the conversion of a report whose giant line holds a group trigger near
//   its end, on 1 and 8 threads: one pass over the line on any count.
// COLSIFT_GIANT_MB sets the giant line's size for the check and the conversion (default 256).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/report_generator.h"
#include "engine/report_conversion.h"
#include "platform/files.h"
#include "preview/conversion_check.h"
#include "preview/preview_page.h"
#include "screen/colour_map.h"
#include "screen/keys.h"
#include "screen/virtual_console.h"

namespace colsift::bench {
namespace {

const std::filesystem::path& Dir() {
  static const std::filesystem::path dir = [] {
    std::filesystem::path d = std::filesystem::temp_directory_path() /
                              ("colsift-giant-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

struct RemoveDir {
  ~RemoveDir() {
    std::error_code ignored;
    std::filesystem::remove_all(Dir(), ignored);
  }
} remove_dir;

// One line of `mib` MiB with no line end; written once.
std::string OneLineReport(int64_t mib) {
  const std::string path = (Dir() / ("one-line-" + std::to_string(mib) + ".txt")).string();
  if (!std::filesystem::exists(path)) {
    std::ofstream out(path, std::ios::binary);
    GenerateOneLine(static_cast<uint64_t>(mib) << 20,
                    [&](std::string_view bytes) {
                      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
                    });
  }
  return path;
}

uint64_t GiantBytes() {
  const char* mb = std::getenv("COLSIFT_GIANT_MB");
  return (mb != nullptr ? std::strtoull(mb, nullptr, 10) : 256u) << 20;
}

// A customer heading, the giant line with the ledger's trigger near its end, detail lines.
const std::string& TriggerReport() {
  static const std::string path = [] {
    const std::string p = (Dir() / "giant-trigger.txt").string();
    std::ofstream out(p, std::ios::binary);
    const auto write = [&](std::string_view bytes) {
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    };
    write("          CUSTOMER: FIRST SUPPLY CO\r\n");
    GenerateOneLine(GiantBytes(), write);
    write("CUSTOMER: ACME SUPPLY\r\n");
    const std::string detail =
        "03/02/91   INV010234 Galvanized nails 16d, 50 lb box             12       1,234.56-"
        "     12,345.67\r\n";
    for (int i = 0; i < 1000; ++i) write(detail);
    return p;
  }();
  return path;
}

class DiscardSink : public ByteSink {
 public:
  void Write(const char*, size_t size) override { bytes_ += size; }
  size_t bytes() const { return bytes_; }

 private:
  size_t bytes_ = 0;
};

void BM_OpenPreviewOnOneLine(benchmark::State& state) {
  const std::string report = OneLineReport(state.range(0));
  ConversionSettings settings = LedgerSettings();
  BuildColorMap(1);
  for (auto _ : state) {
    VirtualConsole console;
    console.SetTextWindow(9, 24);
    console.QueueKey(ExtendedKey(kF2));
    ShowPreview(console, settings, {kFieldTable, 1}, report);
    benchmark::DoNotOptimize(console.CharAt(10, 5));
  }
  state.counters["line_MiB"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_OpenPreviewOnOneLine)->Arg(4)->Arg(64)->Arg(512)->ArgName("MiB")
    ->Unit(benchmark::kMillisecond);

void BM_CheckGiantLine(benchmark::State& state) {
  const std::string& report = TriggerReport();
  const ConversionSettings settings = LedgerSettings();
  for (auto _ : state) {
    platform::InputFile input = platform::InputFile::Open(report);
    const CheckSummary summary = CheckReport(settings, input);
    benchmark::DoNotOptimize(summary.written);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(report)));
}
BENCHMARK(BM_CheckGiantLine)->Unit(benchmark::kMillisecond);

void BM_ConvertGiantLine(benchmark::State& state) {
  const std::string& report = TriggerReport();
  const ConversionSettings settings = LedgerSettings();
  const auto threads = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    platform::InputFile input = platform::InputFile::Open(report);
    DiscardSink sink;
    ConvertStream(settings, input, sink, {}, threads);
    benchmark::DoNotOptimize(sink.bytes());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(report)));
}
BENCHMARK(BM_ConvertGiantLine)->Arg(1)->Arg(8)->ArgName("threads")
    ->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace colsift::bench

BENCHMARK_MAIN();
