// Line patterns against the plain phrase search they stand in for, over the lines of a
// generated ledger (about 100 bytes each) held in memory; bytes_per_second counts line bytes.
// Each description has ten exclusion phrases and ten group row texts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "bench/report_generator.h"
#include "patterns/line_patterns.h"
#include "patterns/pattern_scanner.h"

namespace colsift::bench {
namespace {

struct Description {
  std::array<const char*, 10> phrases;
  std::array<const char*, 10> triggers;
};

// Texts with no operator: what a description says today.
const Description kPlain = {
    {"Accounts Receivable Ledger", "Run Date", "=====", "Description", "-----",
     "Customer Total", "Continued on next page", "End of Report", "Grand Total",
     "Report AR-310"},
    {"CUSTOMER:", "VENDOR:", "REGION", "SALESMAN", "BRANCH OFFICE", "DIVISION", "TERRITORY",
     "ACCOUNT NO", "DISTRICT", "STATE OF"},
};

// The same report described with patterns: anchors, classes, repeats and a ! phrase.
const Description kPatterns = {
    {"!^(\\d\\d/|customer:)", "^[ ]*-+[ ]*$", "total\\s+[\\d,]+\\.\\d\\d", "^=+$",
     "page \\d+$", "^[ ]*continued", "end of report", "run date \\d\\d/\\d\\d/\\d\\d",
     "^date[ ]+invoice", "(receivable|payable) ledger"},
    {"^customer: \\d{6}", "^vendor:", "^region \\w+", "salesman", "branch office", "division",
     "territory", "account no", "district", "^.{11}state of"},
};

const std::vector<std::string_view>& LedgerLines() {
  static const std::string report = GenerateReport({7, 4u << 20, false});
  static const std::vector<std::string_view> lines = [] {
    std::vector<std::string_view> split;
    for (size_t begin = 0; begin < report.size();) {
      const size_t end = report.find('\n', begin);
      split.emplace_back(report.data() + begin, end - begin);
      begin = end + 1;
    }
    return split;
  }();
  return lines;
}

int64_t LineBytes() {
  size_t bytes = 0;
  for (std::string_view line : LedgerLines()) bytes += line.size();
  return static_cast<int64_t>(bytes);
}

std::vector<std::string> UpperCased(const Description& d) {
  std::vector<std::string> texts;
  for (const auto* list : {&d.phrases, &d.triggers}) {
    for (const char* text : *list) {
      std::string upper = text;
      for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
      texts.push_back(upper);
    }
  }
  return texts;
}

// The baseline: each line upper-cased into a copy, then searched for every text in turn,
// the way a plain description is matched without the engine's vector scanner.
template <bool kMemmem>
void BM_PlainSubstring(benchmark::State& state) {
  const std::vector<std::string> texts = UpperCased(kPlain);
  std::string upper;
  for (auto _ : state) {
    size_t hits = 0;
    for (std::string_view line : LedgerLines()) {
      upper.assign(line);
      for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
      uint32_t found = 0;
      for (size_t k = 0; k < texts.size(); ++k) {
        const bool in = kMemmem ? memmem(upper.data(), upper.size(), texts[k].data(),
                                         texts[k].size()) != nullptr
                                : std::string_view(upper).find(texts[k]) != std::string_view::npos;
        found |= (in ? 1u : 0u) << k;
      }
      hits += found != 0 ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
  }
  state.SetBytesProcessed(state.iterations() * LineBytes());
}
BENCHMARK(BM_PlainSubstring<false>)->Name("BM_PlainSubstring/find")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSubstring<true>)->Name("BM_PlainSubstring/memmem")->Unit(benchmark::kMillisecond);

// The engine's own search for plain texts: every text in one vector pass over the line.
void BM_EngineScanner(benchmark::State& state) {
  std::vector<Pattern> patterns;
  const std::vector<std::string> texts = UpperCased(kPlain);
  for (size_t k = 0; k < texts.size(); ++k)
    patterns.push_back({texts[k], k < kPlain.phrases.size() ? -1 : static_cast<int>(k - 10)});
  const PatternScanner scanner(patterns);
  for (auto _ : state) {
    size_t hits = 0;
    for (std::string_view line : LedgerLines()) {
      LineFacts facts;
      scanner.Scan(line.data(), line.size(), facts);
      hits += facts.excluded || facts.triggered != 0 ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
  }
  state.SetBytesProcessed(state.iterations() * LineBytes());
}
BENCHMARK(BM_EngineScanner)->Unit(benchmark::kMillisecond);

PatternTexts Texts(const Description& d, bool utf8 = false) {
  PatternTexts texts;
  texts.utf8 = utf8;
  std::copy(d.phrases.begin(), d.phrases.end(), texts.phrases.begin());
  std::copy(d.triggers.begin(), d.triggers.end(), texts.triggers.begin());
  return texts;
}

// With `utf8`, as for a report decoded from its code page (the ledger is ASCII, so valid).
void MatchLines(benchmark::State& state, const Description& d, bool utf8) {
  LinePatterns::Compiled compiled = LinePatterns::Compile(Texts(d, utf8));
  if (!compiled.patterns) {
    state.SkipWithError(DescribePatternError(compiled.errors.front()).c_str());
    return;
  }
  PatternMatcher matcher(*compiled.patterns);
  for (auto _ : state) {
    size_t hits = 0;
    for (std::string_view line : LedgerLines()) {
      const PatternHits h = matcher.Match(line);
      hits += h.phrases != 0 || h.triggers != 0 ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
  }
  state.SetBytesProcessed(state.iterations() * LineBytes());
}
BENCHMARK_CAPTURE(MatchLines, plain, kPlain, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MatchLines, patterns, kPatterns, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MatchLines, plain_utf8, kPlain, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MatchLines, patterns_utf8, kPatterns, true)->Unit(benchmark::kMillisecond);

// What a run pays once before its first line.
void CompileDescription(benchmark::State& state, const Description& d) {
  for (auto _ : state) benchmark::DoNotOptimize(LinePatterns::Compile(Texts(d)));
}
BENCHMARK_CAPTURE(CompileDescription, plain, kPlain)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CompileDescription, patterns, kPatterns)->Unit(benchmark::kMillisecond);

// The slowest description within the bound on what patterns may cost that we know of: two texts
// at the most a text may cost, of the kind that costs the matcher's compiler the most.
const Description kSlowestAllowed = {
    {"(x.{1,2}){100}", "(y.{1,2}){100}", "", "", "", "", "", "", "", ""},
    {"", "", "", "", "", "", "", "", "", ""}};
BENCHMARK_CAPTURE(CompileDescription, slowest_allowed, kSlowestAllowed)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace colsift::bench

BENCHMARK_MAIN();
