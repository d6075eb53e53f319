// Micro-benchmarks of the conversion over a generated ledger held in memory; the reported
// bytes_per_second is input bytes converted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "bench/report_generator.h"
#include "convert/conversion_plan.h"
#include "engine/report_conversion.h"
#include "patterns/pattern_scanner.h"

namespace colsift::bench {
namespace {

class StringSource : public ByteSource {
 public:
  explicit StringSource(const std::string& bytes) : bytes_(bytes) {}
  size_t Read(char* buffer, size_t capacity) override {
    const size_t n = std::min(capacity, bytes_.size() - position_);
    std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    return n;
  }

 private:
  const std::string& bytes_;
  size_t position_ = 0;
};

class CountingSink : public ByteSink {
 public:
  void Write(const char*, size_t size) override { bytes_ += size; }
  size_t bytes() const { return bytes_; }

 private:
  size_t bytes_ = 0;
};

const std::string& Ledger(bool crlf) {
  static const std::string with_crlf = GenerateReport({7, 16u << 20, true});
  static const std::string with_lf = GenerateReport({7, 16u << 20, false});
  return crlf ? with_crlf : with_lf;
}

// Converts `report` with `settings` each iteration; reports the input's bytes and the output's
// size.
void ConvertEachIteration(benchmark::State& state, const ConversionSettings& settings,
                          const std::string& report) {
  size_t output = 0;
  for (auto _ : state) {
    StringSource source(report);
    CountingSink sink;
    ConvertStream(settings, source, sink);
    output = sink.bytes();
    benchmark::DoNotOptimize(output);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * report.size()));
  state.counters["output_MB"] = static_cast<double>(output) / 1e6;
}

void BM_ConvertLedger(benchmark::State& state) {
  ConvertEachIteration(state, LedgerSettings(), Ledger(state.range(0) != 0));
}
BENCHMARK(BM_ConvertLedger)->Arg(1)->Arg(0)->ArgName("crlf")->Unit(benchmark::kMillisecond);

// The ledger described with ten exclusion phrases: as plain texts; the same texts with the
// patterns option on; and with the rules, the run line and the customer trigger written as
// patterns that select the same lines.
enum class Phrases { kPlain, kPatternsOn, kRealPatterns };

ConversionSettings PhraseSettings(Phrases phrases) {
  ConversionSettings s = LedgerSettings();
  s.exclusions.Phrase(10) = "Report AR-310";
  if (phrases == Phrases::kPlain) return s;
  s.options.patterns = true;
  if (phrases == Phrases::kRealPatterns) {
    s.exclusions.Phrase(2) = "^run date \\d\\d/\\d\\d/\\d\\d";
    s.exclusions.Phrase(3) = "^=+[ ]*$";
    s.exclusions.Phrase(5) = "-{5}[ ]*$";
    s.GroupIdTable().Row(1).text = "^CUSTOMER: \\d{6}";
  }
  return s;
}

// output_MB is the same for all three: the patterns select the lines the plain texts do.
void BM_ConvertLedgerPhrases(benchmark::State& state, Phrases phrases) {
  ConvertEachIteration(state, PhraseSettings(phrases), Ledger(false));
}
BENCHMARK_CAPTURE(BM_ConvertLedgerPhrases, plain, Phrases::kPlain)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertLedgerPhrases, patterns_on, Phrases::kPatternsOn)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertLedgerPhrases, real_patterns, Phrases::kRealPatterns)
    ->Unit(benchmark::kMillisecond);

// The ledger with row formats, each kind alone and all together, against BM_ConvertLedger
// (no formats: the fast path): the dates written as ISO dates, the amounts read with ledger
// sign letters, the invoice number cut by a pattern, the customer's name as printed up to the
// end of its line; and the amount read with a decimal comma (the ledger prints a point, so
// the values differ: the work is what is timed), the description cut as the second piece of
// the line split at its commas, and these two with the dates (the figure bench/run.sh prints).
enum class Formats {
  kNone, kDates, kSignLetters, kPattern, kGroupAsPrinted, kAll,
  kDecimalComma, kDelimited, kDatesCommaDelimited,
};

ConversionSettings FormatSettings(Formats formats) {
  ConversionSettings s = LedgerSettings();
  const bool all = formats == Formats::kAll;
  const bool three = formats == Formats::kDatesCommaDelimited;
  if (all || three || formats == Formats::kDates) {
    s.FieldTable().Row(1).format.date = DateOrder::kMdy;
  }
  if (three || formats == Formats::kDecimalComma) {
    s.FieldTable().Row(5).format.decimal = DecimalMark::kComma;
  }
  if (three || formats == Formats::kDelimited) {
    TableRow& description = s.FieldTable().Row(3);
    description.format.cut = CutMethod::kDelimited;
    description.format.cut_text = ",";
    description.start = 2;
    description.length = 1;
  }
  if (all || formats == Formats::kSignLetters) {
    s.FieldTable().Row(5).format.signs = SignLetters::kLedger;
    s.FieldTable().Row(6).format.signs = SignLetters::kLedger;
  }
  if (all || formats == Formats::kPattern) {
    s.FieldTable().Row(2).format.cut = CutMethod::kPattern;
    s.FieldTable().Row(2).format.cut_text = "INV([0-9]+)";
    s.FieldTable().Row(2).start = 1;
    s.FieldTable().Row(2).length = 999;
  }
  if (all || formats == Formats::kGroupAsPrinted) {
    s.GroupIdTable().Row(1).format.group_case = GroupCase::kAsPrinted;
  }
  return s;
}

void BM_ConvertLedgerFormats(benchmark::State& state, Formats formats) {
  ConvertEachIteration(state, FormatSettings(formats), Ledger(true));
}
BENCHMARK_CAPTURE(BM_ConvertLedgerFormats, none, Formats::kNone)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertLedgerFormats, dates, Formats::kDates)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertLedgerFormats, sign_letters, Formats::kSignLetters)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertLedgerFormats, pattern, Formats::kPattern)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertLedgerFormats, group_as_printed, Formats::kGroupAsPrinted)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertLedgerFormats, all, Formats::kAll)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertLedgerFormats, decimal_comma, Formats::kDecimalComma)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertLedgerFormats, delimited, Formats::kDelimited)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertLedgerFormats, dates_comma_delimited, Formats::kDatesCommaDelimited)
    ->Unit(benchmark::kMillisecond);

// The ledger read as records over several lines: every data line a record of its own (a
// continuation text that no line holds), so that the output is BM_ConvertLedger's and the
// difference is the cost of the record rules a line; then with the description cut from
// lines 1 to the last joined, which puts the value together from its pieces.
void BM_ConvertLedgerRecords(benchmark::State& state, bool joined) {
  ConversionSettings s = LedgerSettings();
  s.records.continuation = ContinuationRule::kMarked;
  s.records.continuation_text = "~~~~";
  if (joined) s.FieldTable().Row(3).format.line_choice = LineChoice::kJoinedFrom;
  ConvertEachIteration(state, s, Ledger(true));
}
BENCHMARK_CAPTURE(BM_ConvertLedgerRecords, one_line_each, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertLedgerRecords, joined, true)->Unit(benchmark::kMillisecond);

void BM_ConvertOneLongLine(benchmark::State& state) {
  std::string line;
  GenerateOneLine(16u << 20, [&line](std::string_view bytes) { line.append(bytes); });
  const ConversionSettings settings = LedgerSettings();
  for (auto _ : state) {
    StringSource source(line);
    CountingSink sink;
    ConvertStream(settings, source, sink);
    benchmark::DoNotOptimize(sink.bytes());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_ConvertOneLongLine)->Unit(benchmark::kMillisecond);

// The phrase and trigger scan alone, over every line of the ledger.
void BM_ScanLedgerLines(benchmark::State& state) {
  const std::string& report = Ledger(false);
  const ConversionPlan plan = MakeConversionPlan(LedgerSettings());
  const PatternScanner scanner(plan.patterns);
  for (auto _ : state) {
    size_t excluded = 0;
    size_t begin = 0;
    while (begin < report.size()) {
      size_t end = report.find('\n', begin);
      if (end == std::string::npos) end = report.size();
      LineFacts facts;
      scanner.Scan(report.data() + begin, end - begin, facts);
      excluded += facts.excluded ? 1 : 0;
      begin = end + 1;
    }
    benchmark::DoNotOptimize(excluded);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * report.size()));
}
BENCHMARK(BM_ScanLedgerLines)->Unit(benchmark::kMillisecond);

// The one pass that finds the lines of a block and tests each, as the engine runs it.
// Scans the first `end` bytes of `block` in batches of 64 lines each iteration.
void ScanWholeBlock(benchmark::State& state, const PatternScanner& scanner,
                    const std::string& block, size_t end) {
  ScannedLine lines[64];
  for (auto _ : state) {
    size_t excluded = 0;
    size_t begin = 0;
    for (;;) {
      size_t next = begin;
      const size_t found = scanner.ScanLines(block.data(), begin, end, lines, 64, next);
      for (size_t k = 0; k < found; ++k) excluded += lines[k].facts.excluded ? 1 : 0;
      begin = next;
      if (found < 64) break;
    }
    benchmark::DoNotOptimize(excluded);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * end));
}

void BM_ScanLedgerBlock(benchmark::State& state) {
  std::string block = Ledger(state.range(0) != 0);
  const size_t end = block.size();
  block.append(64, ' ');  // the read block's slack
  const ConversionPlan plan = MakeConversionPlan(LedgerSettings());
  const PatternScanner scanner(plan.patterns);
  ScanWholeBlock(state, scanner, block, end);
}
BENCHMARK(BM_ScanLedgerBlock)->Arg(1)->Arg(0)->ArgName("crlf")->Unit(benchmark::kMillisecond);

// BM_ScanLedgerBlock over the LF ledger, with the scanner held to an instruction set:
// 0 baseline, 1 SSSE3, 2 AVX2, 3 AVX-512 (each where the processor has it).
void BM_ScanLedgerBlockAtLevel(benchmark::State& state) {
  std::string block = Ledger(false);
  const size_t end = block.size();
  block.append(64, ' ');
  const ConversionPlan plan = MakeConversionPlan(LedgerSettings());
  const PatternScanner scanner(plan.patterns,
                               static_cast<PatternScanner::VectorLevel>(state.range(0)));
  ScanWholeBlock(state, scanner, block, end);
}
BENCHMARK(BM_ScanLedgerBlockAtLevel)->DenseRange(0, 3)->ArgName("level")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace colsift::bench

BENCHMARK_MAIN();
