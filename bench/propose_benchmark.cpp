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

const std::filesystem::path& Dir() {
  static const std::filesystem::path dir = [] {
    std::filesystem::path d = std::filesystem::temp_directory_path() /
                              ("colsift-propose-bench-" + std::to_string(::getpid()));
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
