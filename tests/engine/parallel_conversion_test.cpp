// The chunked conversion on worker threads against the reference model: tiny chunks put chunk
// seams inside every kind of line end, group values must cross seams, and the error-5 stop
// and a sink that fills up must leave exactly the bytes a plain run leaves.
//
// COLSIFT_PARALLEL_SEED=<seed> replays a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/parallel_chunk.h"
#include "engine/parallel_converter.h"
#include "platform/files.h"
#include "platform/run_error.h"
#include "tests/convert/engine_runner.h"
#include "tests/convert/memory_streams.h"
#include "tests/convert/record_generation.h"
#include "tests/convert/reference_model.h"
#include "tests/support/random_choices.h"

namespace colsift::testing {
namespace {


struct ParallelRun {
  std::string output;
  int error_number = 0;
};

ParallelRun RunParallel(const ConversionSettings& settings, const std::string& report,
                        const ParallelPlan& plan, size_t sink_limit = kNoLimit,
                        size_t read_chunk = kNoLimit) {
  OffsetSource source(report, read_chunk);
  MemorySink sink(sink_limit);
  ParallelRun run;
  try {
    ConvertInParallel(settings, source, sink, {}, plan);
  } catch (const RunError& e) {
    run.error_number = e.ErrorNumber();
  }
  run.output = sink.bytes();
  return run;
}

class Generator : public RandomChoices {
 public:
  using RandomChoices::RandomChoices;

  ConversionSettings MakeSettings() {
    ConversionSettings s;
    const std::vector<std::string> phrases = {"Page", "total", "  ==  ", "zz", "", "x y"};
    for (int k = 1; k <= 3; ++k) {
      if (Chance(60)) s.exclusions.Phrase(k) = Pick(phrases);
    }
    const std::vector<std::string> triggers = {"CUST", "Region", "cust", "A", "#", "Zone 9"};
    const int groups = Int(0, 4);
    for (int row = 1; row <= groups; ++row) {
      TableRow& r = s.GroupIdTable().Row(row);
      r = {Pick(triggers), static_cast<int16_t>(Int(1, 12)), static_cast<int16_t>(Int(0, 12)),
           Pick(std::vector<int16_t>{0, 1, 2})};
      if (Chance(8)) r.start = 0;  // stops the run at its first trigger line
      // Kept as printed, the value crosses the seams from the chunks' summaries.
      if (Chance(30)) r.format.group_case = GroupCase::kAsPrinted;
    }
    for (int row = 1; row <= Int(0, 5); ++row) {
      s.FieldTable().Row(row) = {"f", static_cast<int16_t>(Int(1, 20)),
                                 static_cast<int16_t>(Int(1, 10)),
                                 Pick(std::vector<int16_t>{0, 1, 2})};
      // A field that never fills converts in chunks; one that fills, in one.
      if (Chance(20)) {
        s.FieldTable().Row(row).format.fill =
            Pick(std::vector<FillRule>{FillRule::kNever, FillRule::kDownAlways, FillRule::kUpward});
      }
    }
    ConversionOptions& o = s.options;
    o.quote_doubling = Chance(20);
    o.header_line = Chance(20);
    o.group_levels = Chance(30);
    o.strip_form_feeds = Chance(20);
    o.expand_tabs = Chance(20);
    o.signs = Chance(20);
    o.group_data = Chance(20);  // group lines as data on both sides of a seam
    o.empty_numbers = Chance(20);
    o.words = Chance(20);
    // Fill-down makes every line depend on all before it: one chunk on one worker.
    o.fill_down = Chance(15);
    return s;
  }

  std::string Line() {
    const std::vector<std::string> words = {"CUST 1", "cust 22", "Region N", "A", "#", "Page 3",
                                            "TOTAL", "1,234.50-", "\t", "\f", "\"q\"", "zz",
                                            "Zone 9", "  ", "x y", "(12)", "~~", "\xC4\xC4"};
    std::string line;
    const int parts = Chance(5) ? Int(30, 200) : Int(0, 6);  // now and then longer than a chunk
    for (int i = 0; i < parts; ++i) line += Pick(words) + std::string(static_cast<size_t>(Int(0, 3)), ' ');
    return line;
  }

  std::string MakeReport() {
    const std::vector<std::string> ends = {"\r\n", "\n", "\r", "\n\r", std::string("\r\0\n", 3),
                                           std::string("\r\0\0", 3), std::string("\0\n", 2)};
    std::string report;
    for (int i = Int(0, 80); i > 0; --i) report += Line() + Pick(ends);
    if (Chance(50)) report += Line();
    return report;
  }

  ParallelPlan MakePlan() {
    ParallelPlan plan;
    plan.threads = static_cast<size_t>(Int(1, 3));
    plan.chunk_size = static_cast<uint64_t>(Pick(std::vector<int>{1, 2, 3, 7, 16, 50, 200, 5000}));
    plan.held_output = static_cast<size_t>(Pick(std::vector<int>{1, 40, 300, 1 << 20}));
    plan.buffers = {Pick(std::vector<size_t>{64, 100, 4096}), Pick(std::vector<size_t>{1, 30, 4096})};
    return plan;
  }
};

uint64_t Seed() {
  const char* text = std::getenv("COLSIFT_PARALLEL_SEED");
  return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 10) : std::random_device{}();
}

TEST(ParallelConversion, MatchesReferenceModelAcrossChunkSeams) {
  const uint64_t seed = Seed();
  std::cout << "parallel seed: " << seed << " (COLSIFT_PARALLEL_SEED=" << seed << " replays it)\n";
  int error_five_runs = 0;
  int full_sink_runs = 0;
  for (int i = 0; i < 250; ++i) {
    Generator gen(seed * 7919u + static_cast<uint64_t>(i));
    const ConversionSettings settings = gen.MakeSettings();
    const std::string report = gen.MakeReport();
    const ParallelPlan plan = gen.MakePlan();
    ModelFaults faults;
    if (gen.Chance(20)) {
      const size_t full = ModelConvert(settings, report).output.size();
      faults.sink_limit = static_cast<size_t>(gen.Int(0, static_cast<int>(full) + 5));
      ++full_sink_runs;
    }
    const ModelOutcome expected = ModelConvert(settings, report, faults);
    if (expected.error_number == 5) ++error_five_runs;
    const size_t read_chunk = gen.Pick(std::vector<size_t>{1, 5, kNoLimit});
    const ParallelRun actual = RunParallel(settings, report, plan, faults.sink_limit, read_chunk);
    if (actual.output != expected.output || actual.error_number != expected.error_number) {
      ADD_FAILURE() << "seed " << seed << " iteration " << i << ": threads " << plan.threads
                    << ", chunk " << plan.chunk_size << ", held " << plan.held_output
                    << ", sink limit " << faults.sink_limit << "\nmodel error "
                    << expected.error_number << ", parallel error " << actual.error_number
                    << "\nmodel:    [" << expected.output << "]\nparallel: [" << actual.output << "]";
      return;
    }
  }
  EXPECT_GT(error_five_runs, 0);
  EXPECT_GT(full_sink_runs, 0);
}

// A group value set once near the top must reach every chunk.
// Records over several lines are cut into chunks at their starts: with chunks of a few bytes
// every seam falls inside a record, and the bytes are those of the model (of one thread).
TEST(ParallelConversion, RecordsGiveTheModelsBytesWithSeamsInsideRecords) {
  const uint64_t seed = Seed();
  std::cout << "parallel seed: " << seed << " (COLSIFT_PARALLEL_SEED=" << seed << " replays it)\n";
  int error_five_runs = 0;
  for (int i = 0; i < 300; ++i) {
    Generator gen(seed * 7927u + static_cast<uint64_t>(i));
    ConversionSettings settings = gen.MakeSettings();
    RecordGeneration records(gen);
    records.AddLayout(settings);
    if (gen.Chance(15)) settings.options.code_page = CodePage::kLatin1;
    std::string report;
    const std::vector<std::string> ends = {"\r\n", "\n", "\r", std::string("\r\0\n", 3)};
    for (int k = gen.Int(0, 80); k > 0; --k) {
      report += records.Marked(settings, gen.Line()) + gen.Pick(ends);
    }
    if (gen.Chance(50)) report += records.Marked(settings, gen.Line());
    ParallelPlan plan = gen.MakePlan();
    plan.threads = static_cast<size_t>(gen.Int(1, 4));
    ModelFaults faults;
    if (gen.Chance(15)) {
      const size_t full = ModelConvert(settings, report).output.size();
      faults.sink_limit = static_cast<size_t>(gen.Int(0, static_cast<int>(full) + 5));
    }
    const ModelOutcome expected = ModelConvert(settings, report, faults);
    if (expected.error_number == 5) ++error_five_runs;
    const ParallelRun actual = RunParallel(settings, report, plan, faults.sink_limit,
                                           gen.Pick(std::vector<size_t>{1, 5, kNoLimit}));
    if (actual.output != expected.output || actual.error_number != expected.error_number) {
      ADD_FAILURE() << "seed " << seed << " iteration " << i << ": threads " << plan.threads
                    << ", chunk " << plan.chunk_size << ", start [" << settings.records.start_text
                    << "] rule " << static_cast<char>(settings.records.continuation) << " ["
                    << settings.records.continuation_text << settings.records.wrap_mark
                    << "] limit " << settings.records.line_limit << "\nmodel error "
                    << expected.error_number << ", parallel error " << actual.error_number
                    << "\nreport: [" << report << "]\nmodel:    [" << expected.output
                    << "]\nparallel: [" << actual.output << "]";
      return;
    }
  }
  EXPECT_GT(error_five_runs, 0);
}

TEST(ParallelConversion, GroupValueSetOnceReachesEveryChunk) {
  ConversionSettings settings;
  settings.GroupIdTable().Row(1) = {"REPORT DATE", 13, 8, kTypeCharacter};
  settings.FieldTable().Row(1) = {"n", 1, 6, kTypeNumeric};
  std::string report = "REPORT DATE 01-02-90\r\n";
  for (int i = 0; i < 3000; ++i) report += std::to_string(100000 + i) + "\r\n";
  ParallelPlan plan;
  plan.threads = 3;
  plan.chunk_size = 512;
  const ParallelRun run = RunParallel(settings, report, plan);
  EXPECT_EQ(run.error_number, 0);
  EXPECT_EQ(run.output, ModelConvert(settings, report).output);
}

// The first trigger line that can't be cut ends the run: nothing of later chunks is written,
// although their workers may have converted them already.
TEST(ParallelConversion, ErrorFiveStopsAtFirstFailingLineInFileOrder) {
  ConversionSettings settings;
  settings.GroupIdTable().Row(1) = {"BAD", 0, 3, kTypeCharacter};
  settings.FieldTable().Row(1) = {"n", 1, 8, kTypeCharacter};
  std::string report;
  for (int i = 0; i < 2000; ++i) report += "line " + std::to_string(i) + (i % 700 == 699 ? " BAD\n" : "\n");
  ParallelPlan plan;
  plan.threads = 3;
  plan.chunk_size = 256;
  const ParallelRun run = RunParallel(settings, report, plan);
  EXPECT_EQ(run.error_number, 5);
  const std::string expected = ModelConvert(settings, report).output;
  EXPECT_EQ(run.output, expected);
  EXPECT_NE(expected.find("\"line 698\""), std::string::npos);
  EXPECT_EQ(run.output.find("\"line 700\""), std::string::npos);
}

// Fields that repeat the whole line make each chunk's output many times what a chunk may
// hold, so the writer drains a chunk's buffer while its worker keeps filling it; a sink that
// fills up midway must still keep exactly the whole lines before its limit.
TEST(ParallelConversion, OutputFarLargerThanHeldStreamsThroughTheBuffer) {
  ConversionSettings settings;
  settings.GroupIdTable().Row(1) = {"REGION", 8, 4, kTypeCharacter};
  for (int row = 1; row <= 20; ++row) {
    settings.FieldTable().Row(row) = {"f", 1, 40, kTypeCharacter};
  }
  std::string report;
  for (int i = 0; i < 4000; ++i) {
    report += i % 300 == 0 ? "REGION R" + std::to_string(i) + "\n"
                           : "detail line " + std::to_string(i) + " \"q\"\n";
  }
  const std::string expected = ModelConvert(settings, report).output;
  ASSERT_GT(expected.size(), 10 * report.size());
  for (const size_t held : {size_t{64}, size_t{5000}}) {
    ParallelPlan plan;
    plan.threads = 3;
    plan.chunk_size = 2048;
    plan.held_output = held;
    plan.buffers = {512, 700};
    const ParallelRun run = RunParallel(settings, report, plan);
    EXPECT_EQ(run.error_number, 0) << held;
    EXPECT_TRUE(run.output == expected) << "held " << held;
    ModelFaults faults;
    faults.sink_limit = expected.size() / 3 + 17;
    const ModelOutcome cut = ModelConvert(settings, report, faults);
    const ParallelRun limited = RunParallel(settings, report, plan, faults.sink_limit);
    EXPECT_EQ(limited.error_number, cut.error_number) << held;
    EXPECT_TRUE(limited.output == cut.output) << "held " << held;
  }
}

TEST(ChunkBoard, StartsNoMoreWorkersThanThereAreChunks) {
  const std::string report = "CUST 1\nline a\nline b\n";
  struct Case {
    size_t threads;
    uint64_t chunk_size;
    size_t started;
  };
  for (const Case& c : std::vector<Case>{{8, 1 << 20, 1},   // one chunk: one worker
                                         {8, 10, 3},        // 21 bytes in three chunks
                                         {2, 10, 2}}) {
    OffsetSource source(report);
    ParallelPlan plan;
    plan.threads = c.threads;
    plan.chunk_size = c.chunk_size;
    ChunkBoard board(MakeSharedPlan(ConversionSettings{}), source, plan);
    EXPECT_EQ(board.Start(), c.started) << c.threads << " threads, chunks of " << c.chunk_size;
    board.Stop();
  }
}

TEST(ConversionThreads, ARequestedCountHoldsWhateverTheSizeAndOneMeansTheCallingThread) {
  constexpr uint64_t kSmall = 1000;
  constexpr uint64_t kLarge = uint64_t{1} << 30;
  EXPECT_EQ(ConversionThreads(kSmall, 3), 3u);
  EXPECT_EQ(ConversionThreads(kLarge, 3), 3u);
  EXPECT_EQ(ConversionThreads(kLarge, 1), 0u);
  EXPECT_EQ(ConversionThreads(kSmall, 0), 0u);  // not worth the threads
  EXPECT_EQ(ConversionThreads(kLarge, 1000), 32u);  // capped
}

TEST(ConversionThreads, ChunksShrinkSoThatASmallInputGivesEachWorkerAFew) {
  constexpr uint64_t kMiB = uint64_t{1} << 20;
  struct Case {
    uint64_t size;
    size_t threads;
    uint64_t chunk;
  };
  for (const Case& c : std::vector<Case>{
           {1024 * kMiB, 8, 2 * kMiB},   // plenty of chunks at the largest size
           {1024 * kMiB, 1, 2 * kMiB},
           {20 * kMiB, 8, 320 * 1024},   // 64 chunks, eight a worker
           {64 * kMiB, 8, 1 * kMiB},
           {256 * kMiB, 8, 2 * kMiB},
           {1 * kMiB, 8, 256 * 1024},    // never below 256 KiB
           {0, 8, 256 * 1024}}) {
    EXPECT_EQ(ChunkSize(c.size, c.threads), c.chunk) << c.size << " on " << c.threads;
  }
}

TEST(FindLineStart, FindsTheStartOfTheNextLineWhateverTheLineEnd) {
  struct Case {
    std::string bytes;
    uint64_t from;
    uint64_t stop;
    uint64_t expected;
  };
  const std::string crzlf("ab\r\0\ncd", 7);
  const std::string crz("ab\r\0\0cd", 7);
  const std::vector<Case> cases = {
      {"ab\ncd", 1, 99, 3},      {"ab\ncd", 3, 99, 3},     {"ab\ncd", 4, 99, 5},
      {"ab\r\ncd", 3, 99, 4},    {"ab\r\ncd", 4, 99, 4},   {"ab\rcd", 2, 99, 3},
      {"ab\n\rcd", 3, 99, 3},    {"ab\n\rcd", 4, 99, 4},   {crzlf, 3, 99, 5},
      {crzlf, 4, 99, 5},         {crz, 3, 99, 3},          {crz, 4, 99, 7},
      {"abcdef", 2, 99, 6},      {"abcdef", 2, 5, UINT64_MAX}, {"ab\r\ncd", 3, 4, UINT64_MAX},
      {"ab\ncd", 1, 3, UINT64_MAX}, {"ab\ncd", 1, 4, 3},
  };
  for (const Case& c : cases) {
    OffsetSource source(c.bytes, 1);
    EXPECT_EQ(FindLineStart(source, c.from, c.stop, c.bytes.size()), c.expected)
        << "from " << c.from << " stop " << c.stop << " in " << ::testing::PrintToString(c.bytes);
  }
}

// Through a real file and ConvertStream: a thread count turns the parallel path on for it, and
// on one thread a file of more than a chunk converts on a worker while the caller writes.
TEST(ParallelConversion, NamedFileConvertsOnWorkersWithTheSameOutput) {
  ConversionSettings settings;
  settings.exclusions.Phrase(1) = "page";
  settings.GroupIdTable().Row(1) = {"Customer", 10, 6, kTypeCharacter};
  settings.FieldTable().Row(1) = {"a", 1, 8, kTypeCharacter};
  settings.FieldTable().Row(2) = {"b", 10, 9, kTypeNumeric};
  std::string report;
  for (int i = 0; i < 250000; ++i) {
    if (i % 40 == 0) report += "Customer C" + std::to_string(i) + "\r\n";
    else if (i % 97 == 0) report += "Page " + std::to_string(i) + "\r\n";
    else report += "item" + std::to_string(i % 1000) + "  " + std::to_string(i) + ".25-\r\n";
  }
  char name[] = "/tmp/colsift_parallel_XXXXXX";
  const int fd = ::mkstemp(name);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, report.data(), report.size()), static_cast<ssize_t>(report.size()));
  ::close(fd);
  EXPECT_GT(report.size(), size_t{3} << 20);  // more than one chunk
  const std::string expected = Convert(settings, report);
  for (const size_t threads : {3, 1}) {
    std::string parallel_output;
    {
      platform::InputFile input = platform::InputFile::Open(name);
      EXPECT_TRUE(input.CanReadAt());
      MemorySink sink;
      ConvertStream(settings, input, sink, {}, threads);
      parallel_output = sink.bytes();
    }
    EXPECT_EQ(parallel_output, expected) << threads << " threads";
  }
  std::remove(name);
}

// Filled values depend on every line above, so a file asked to convert on workers still gives
// the bytes of one pass, across where its chunks would have been.
TEST(ParallelConversion, FillDownAndGroupDataGiveTheBytesOfOnePassOnAnyThreadCount) {
  ConversionSettings settings;
  settings.GroupIdTable().Row(1) = {"Dept", 6, 4, kTypeCharacter};
  settings.FieldTable().Row(1) = {"item", 1, 8, kTypeCharacter};
  settings.FieldTable().Row(2) = {"qty", 10, 6, kTypeNumeric};
  settings.options.fill_down = true;
  settings.options.group_data = true;
  std::string report;
  for (int i = 0; i < 20000; ++i) {
    if (i % 700 == 0) report += "Dept " + std::to_string(i) + "\r\n";
    else if (i % 3 == 0) report += "item" + std::to_string(i % 1000 + 1000) + " " + std::to_string(i) + "\r\n";
    else report += (i % 5 == 0 ? "ditto" : "     ") + std::string("    ") + "\"\r\n";
  }
  const std::string expected = ModelConvert(settings, report).output;
  for (const size_t threads : {3, 1}) {
    OffsetSource source(report);
    MemorySink sink;
    ConvertStream(settings, source, sink, {}, threads);
    EXPECT_EQ(sink.bytes(), expected) << threads << " threads";
  }
}

// Patterns decide the lines the same way in every chunk, and in the summaries of the group
// values that cross the chunks' seams.
TEST(ParallelConversion, PatternsGiveTheSameBytesOnAnyThreadCount) {
  ConversionSettings settings;
  settings.exclusions.Phrase(1) = "!\\d";  // keeps only the lines that hold a digit
  settings.exclusions.Phrase(2) = "^page";
  settings.GroupIdTable().Row(1) = {"^dept\\s+\\d", 6, 4, kTypeCharacter};
  settings.FieldTable().Row(1) = {"item", 1, 8, kTypeCharacter};
  settings.FieldTable().Row(2) = {"qty", 10, 6, kTypeNumeric};
  settings.options.patterns = true;
  std::string report;
  for (int i = 0; i < 30000; ++i) {
    if (i % 997 == 0) report += "DEPT " + std::to_string(i) + "\r\n";
    else if (i % 101 == 0) report += "Page " + std::to_string(i) + "\r\n";
    else if (i % 7 == 0) report += "no digits here\r\n";
    else report += "item" + std::to_string(i % 1000 + 1000) + " " + std::to_string(i) + "\r\n";
  }
  MemorySource whole(report);
  MemorySink one_pass;
  ConvertStream(settings, whole, one_pass, {}, 1);
  EXPECT_NE(one_pass.bytes().find("\"9970\",\"item1971\",9971\r\n"), std::string::npos);
  EXPECT_EQ(one_pass.bytes().find("no digits"), std::string::npos);
  for (const size_t threads : {3, 2}) {
    OffsetSource source(report);
    MemorySink sink;
    ConvertStream(settings, source, sink, {}, threads);
    EXPECT_EQ(sink.bytes(), one_pass.bytes()) << threads << " threads";
  }
}

}  // namespace
}  // namespace colsift::testing

namespace colsift::testing {
namespace {

// Decoded lines, columns and upper-cased group values are the same in every chunk and in the
// summaries across the seams; a UTF-16 report, decoded as one stream, converts on one pass.
TEST(ParallelConversion, CodePagesGiveTheSameBytesOnAnyThreadCount) {
  struct Case {
    CodePage page;
    std::string name;  // a group value in the page's bytes
    std::string upper;  // the same upper-cased, in UTF-8
  };
  const Case cases[] = {{CodePage::kCp437, "M\x81ller", "MÜLLER"},
                        {CodePage::kUnicode, "Đorđević", "ĐORĐEVIĆ"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.upper);
    ConversionSettings settings;
    settings.GroupIdTable().Row(1) = {"Kunde", 7, 9, kTypeCharacter};
    settings.FieldTable().Row(1) = {"item", 1, 8, kTypeCharacter};
    settings.FieldTable().Row(2) = {"qty", 10, 6, kTypeNumeric};
    settings.options.code_page = c.page;
    std::string report;
    for (int i = 0; i < 30000; ++i) {
      if (i % 4999 == 0) report += "Kunde " + c.name + std::to_string(i) + "\r\n";
      else if (i % 3 == 0) report += c.name + std::to_string(i % 10) + "  " + std::to_string(i) + "\r\n";
      else report += "item" + std::to_string(i % 1000 + 1000) + " " + std::to_string(i) + "\r\n";
    }
    MemorySource whole(report);
    MemorySink one_pass;
    ConvertStream(settings, whole, one_pass, {}, 1);
    EXPECT_NE(one_pass.bytes().find("\"" + c.upper + "0\","), std::string::npos);
    for (const size_t threads : {3, 2}) {
      OffsetSource source(report);
      MemorySink sink;
      ConvertStream(settings, source, sink, {}, threads);
      EXPECT_EQ(sink.bytes(), one_pass.bytes()) << threads << " threads";
    }
  }
  ConversionSettings settings;
  settings.FieldTable().Row(1) = {"name", 1, 8, kTypeCharacter};
  settings.options.code_page = CodePage::kUnicode;
  std::string report = "\xFF\xFE";
  for (int i = 0; i < 200000; ++i) {
    for (const char16_t unit : std::u16string(i % 2 == 0 ? u"Müller\r\n" : u"Zoë 東京\r\n")) {
      report += static_cast<char>(unit & 0xFF), report += static_cast<char>(unit >> 8);
    }
  }
  OffsetSource source(report);
  MemorySink sink;
  ConvertStream(settings, source, sink, {}, 3);
  EXPECT_EQ(sink.bytes().substr(0, 26), "\"Müller\"\r\n\"Zoë 東京\"\r\n");
  EXPECT_EQ(sink.bytes().size(), size_t{100000} * 26);
}

}  // namespace
}  // namespace colsift::testing
