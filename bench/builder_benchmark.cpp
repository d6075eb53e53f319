// Micro-benchmark of the line builder alone: the lines of a generated ledger are found and
// tested once, then every iteration turns them into delimited lines, as the engine does after
// its scan. The reported bytes_per_second is input bytes converted.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/report_generator.h"
#include "convert/conversion_plan.h"
#include "convert/line_builder.h"
#include "convert/output_buffer.h"
#include "patterns/pattern_scanner.h"

namespace colsift::bench {
namespace {

// The engine's read slack: lines in place may be read this far past the block.
constexpr size_t kSlack = 64;
// Output is handed on at about this size, as the engine's write buffer.
constexpr size_t kWriteSize = 1u << 20;

struct ScannedLedger {
  std::string block;  // the report followed by the slack
  size_t size = 0;    // of the report alone
  std::vector<ScannedLine> lines;
};

const ScannedLedger& Ledger() {
  static const ScannedLedger ledger = [] {
    ScannedLedger l;
    l.block = GenerateReport({7, 16u << 20, true});
    l.size = l.block.size();
    l.block.append(kSlack, ' ');
    const ConversionPlan plan = MakeConversionPlan(LedgerSettings());
    const PatternScanner scanner(plan.patterns);
    ScannedLine batch[64];
    size_t begin = 0;
    for (;;) {
      size_t next = begin;
      const size_t found = scanner.ScanLines(l.block.data(), begin, l.size, batch, 64, next);
      l.lines.insert(l.lines.end(), batch, batch + found);
      begin = next;
      if (found < 64) break;
    }
    return l;
  }();
  return ledger;
}

void BM_BuildLedgerLines(benchmark::State& state) {
  const ScannedLedger& ledger = Ledger();
  const ConversionPlan plan = MakeConversionPlan(LedgerSettings());
  const char* const base = ledger.block.data();
  const char* const readable_end = base + ledger.block.size();
  OutputBuffer out(kWriteSize + 4096);
  size_t written = 0;
  size_t output = 0;
  const auto level = static_cast<LineBuilder::VectorLevel>(state.range(0));
  for (auto _ : state) {
    LineBuilder builder(plan, level);
    written = 0;
    output = 0;
    for (const ScannedLine& line : ledger.lines) {
      if (builder.Apply(std::string_view(base + line.begin, line.size), line.facts, out,
                        readable_end)) {
        ++written;
      }
      if (out.size() >= kWriteSize) {
        output += out.size();
        benchmark::DoNotOptimize(out.data());
        out.clear();
      }
    }
    output += out.size();
    out.clear();
    benchmark::DoNotOptimize(written);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ledger.size));
  state.counters["lines_written"] = static_cast<double>(written);
  state.counters["ns_per_line"] = benchmark::Counter(
      static_cast<double>(state.iterations() * written),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["output_MB"] = static_cast<double>(output) / 1e6;
}
// By the widest writer the builder may choose: 0 plain, 1 SSSE3, 2 AVX2, 3 AVX-512 (each
// where the processor has it).
BENCHMARK(BM_BuildLedgerLines)->Arg(3)->Arg(2)->Arg(1)->Arg(0)->ArgName("level")
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace colsift::bench

BENCHMARK_MAIN();
