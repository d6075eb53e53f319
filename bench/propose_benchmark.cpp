// Benchmarks of the proposal of a description (colsift --propose) on generated ledgers of 20 MB
// and 1 GB read through the page cache from files in a temporary directory: the sample read
// in evenly spread stretches, the proposal made, and the check that converts the sample with
// it. The time is bounded by the sample, not by the report's size.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench/report_generator.h"
#include "platform/files.h"
#include "propose/proposal.h"

namespace colsift::bench {
namespace {

// The ledgers' directory, made at start-up and removed with them at exit. The path lives in
// the same object that removes it, so it is still there when the removal runs.
struct BenchDir {
  BenchDir()
      : path(std::filesystem::temp_directory_path() /
             ("colsift-propose-bench-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path);
  }
  ~BenchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::filesystem::path path;
} bench_dir;

const std::filesystem::path& Dir() { return bench_dir.path; }

// A ledger of `mb` MB; written once.
std::string Ledger(int64_t mb) {
  const std::string path = (Dir() / ("ledger-" + std::to_string(mb) + ".txt")).string();
  if (!std::filesystem::exists(path)) {
    std::ofstream out(path, std::ios::binary);
    ReportShape shape;
    shape.size = static_cast<uint64_t>(mb) * 1000 * 1000;
    GenerateReport(shape, [&](std::string_view bytes) {
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    });
  }
  return path;
}

void BM_Propose(benchmark::State& state) {
  const std::string path = Ledger(state.range(0));
  size_t fields = 0;
  for (auto _ : state) {
    platform::InputFile input = platform::InputFile::Open(path);
    const propose::Proposal proposal = propose::ProposeDescription(input);
    fields = 0;
    for (const TableRow& row : proposal.settings.FieldTable().rows) fields += row.start > 0;
    benchmark::DoNotOptimize(proposal.check.written);
  }
  state.counters["fields"] = static_cast<double>(fields);
}
BENCHMARK(BM_Propose)->Arg(20)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace colsift::bench

BENCHMARK_MAIN();
