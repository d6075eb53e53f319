// Rows with a format and fields that fill, through every driver: the same bytes on one thread
// and on many (chunk seams inside a fill-up wait, group values kept as printed crossing the
// seams), and the decisions an observer is told of lines that waited.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/line_observer.h"
#include "engine/parallel_converter.h"
#include "tests/convert/engine_runner.h"
#include "tests/convert/memory_streams.h"
#include "tests/convert/reference_model.h"
#include "tests/convert/settings_builder.h"
#include "tests/convert/type_codes.h"

namespace colsift::testing {
namespace {

// A ledger whose account is printed on the last line of its entries, under departments
// printed in mixed case, with page headers between.
std::string Ledger(int entries) {
  std::string report;
  for (int i = 0; i < entries; ++i) {
    if (i % 37 == 0) report += "Dept " + std::string(i % 2 == 0 ? "north" : "South") + "\r\n";
    if (i % 11 == 0) report += "Page " + std::to_string(i) + "\r\n\r\n";
    const bool names = i % 7 == 6;
    report += (names ? "acct" + std::to_string(i % 100) : std::string(6, ' ')) + " " +
              std::to_string(i) + (i % 3 == 0 ? "   never" : "") + "\r\n";
  }
  return report;
}

ConversionSettings LedgerSettings(FillRule account_fill, bool fill_down) {
  ConversionSettings settings = Settings()
                                    .Exclude("page")
                                    .Group("DEPT", 6, 5, C)
                                    .Field(1, 6, C)
                                    .Field(8, 4, N)
                                    .Field(12, 8, C);
  settings.GroupIdTable().Row(1).format.group_case = GroupCase::kAsPrinted;
  settings.FieldTable().Row(1).format.fill = account_fill;
  settings.FieldTable().Row(3).format.fill = FillRule::kNever;
  // The never field stays empty whatever it says; without a field that fills, the chunks
  // convert side by side.
  settings.options.fill_down = fill_down;
  return settings;
}

std::string OnThreads(const ConversionSettings& settings, const std::string& report,
                      size_t threads, uint64_t chunk_size) {
  OffsetSource source(report);
  MemorySink sink;
  ParallelPlan plan;
  plan.threads = threads;
  plan.chunk_size = chunk_size;
  plan.buffers = {64, 30};
  ConvertInParallel(settings, source, sink, {}, plan);
  return sink.bytes();
}

TEST(RowFormatsOnThreads, EveryFillGivesTheBytesOfOneThreadAcrossChunkSeams) {
  const std::string report = Ledger(600);
  const struct {
    FillRule rule;
    bool fill_down;
  } cases[] = {{FillRule::kNever, false},     {FillRule::kNever, true},
               {FillRule::kUpward, false},    {FillRule::kDownAlways, false},
               {FillRule::kAsOption, true},   {FillRule::kAsOption, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<char>(c.rule) << " fill-down " << c.fill_down);
    const ConversionSettings settings = LedgerSettings(c.rule, c.fill_down);
    const std::string one = Convert(settings, report);
    EXPECT_EQ(one, ModelConvert(settings, report).output);
    // Chunks far smaller than a wait, and a few that hold several.
    for (const uint64_t chunk : {7u, 61u, 900u}) {
      EXPECT_EQ(OnThreads(settings, report, 3, chunk), one) << "chunk " << chunk;
    }
    // Through the front door, which chooses the threads.
    for (const size_t threads : {1u, 4u}) {
      OffsetSource source(report);
      MemorySink sink;
      ConvertStream(settings, source, sink, {}, threads);
      EXPECT_EQ(sink.bytes(), one) << threads << " threads";
    }
  }
}

// One decision as an observer keeps it.
struct Told {
  uint64_t number;
  LineKind kind;
  bool held;
  bool wrote;
  std::string written;
  uint32_t unfilled;
  FillUpEnd unfilled_by;
  bool bound_reached;
  std::string group_value;
};

class Recorder : public LineObserver {
 public:
  void Observe(const LineDecision& line) override {
    told.push_back({line.number, line.kind, line.held, line.wrote, std::string(line.written),
                    line.unfilled, line.unfilled_by, line.FillUpBoundReached(),
                    (*line.values)[0]});
  }
  std::vector<Told> told;
};

std::vector<Told> Observe(const ConversionSettings& settings, const std::string& report) {
  MemorySource source(report);
  Recorder recorder;
  const uint64_t read = ObserveConversion(settings, source, recorder);
  EXPECT_EQ(read, recorder.told.size());
  return recorder.told;
}

ConversionSettings AccountFillsUp() {
  ConversionSettings settings =
      Settings().Exclude("page").Group("Dept", 6, 4, C).Field(1, 6, C).Field(8, 3, N);
  settings.FieldTable().Row(1).format.fill = FillRule::kUpward;
  return settings;
}

// Lines that wait are told of when they are written, in line order with the lines between,
// with the text written and why a value was written empty.
TEST(RowFormatsObserved, WaitingLinesAreToldInLineOrderWhenWritten) {
  const std::vector<Told> told = Observe(AccountFillsUp(),
                                         "       1\r\n"   // waits for the account below
                                         "page 9\r\n"     // excluded, told after line 1
                                         "acct   2\r\n"   // fills line 1
                                         "       3\r\n"   // waits; the group line ends it
                                         "Dept A\r\n"
                                         "       4\r\n");  // waits; the end ends it
  using K = LineKind;
  using E = FillUpEnd;
  const std::vector<Told> expected = {
      {1, K::kData, true, true, "\"\",\"acct\",1", 0, E::kFilled, false, ""},
      {2, K::kExcluded, false, false, "", 0, E::kFilled, false, ""},
      {3, K::kData, false, true, "\"\",\"acct\",2", 0, E::kFilled, false, ""},
      {4, K::kData, true, true, "\"\",\"\",3", 1, E::kGroupLine, false, ""},
      {5, K::kTrigger, false, false, "", 0, E::kFilled, false, "A"},
      {6, K::kData, true, true, "\"A\",\"\",4", 1, E::kReportEnd, false, "A"},
  };
  ASSERT_EQ(told.size(), expected.size());
  for (size_t i = 0; i < told.size(); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(told[i].number, expected[i].number);
    EXPECT_EQ(told[i].kind, expected[i].kind);
    EXPECT_EQ(told[i].held, expected[i].held);
    EXPECT_EQ(told[i].wrote, expected[i].wrote);
    EXPECT_EQ(told[i].written, expected[i].written);
    EXPECT_EQ(told[i].unfilled, expected[i].unfilled);
    EXPECT_EQ(told[i].unfilled_by, expected[i].unfilled_by);
    EXPECT_EQ(told[i].bound_reached, expected[i].bound_reached);
    EXPECT_EQ(told[i].group_value, expected[i].group_value);
  }
}

// A blank that no value fills within its reach is the finding; the lines below it that the
// same value reaches are filled, and the written lines are those of the conversion.
TEST(RowFormatsObserved, ABlankBeyondTheReachOfTheValueBelowIsTold) {
  std::string report;
  for (int i = 1; i <= 51; ++i) report += "       " + std::to_string(i) + "\r\n";
  report += "acct   0\r\n";
  const std::vector<Told> told = Observe(AccountFillsUp(), report);
  ASSERT_EQ(told.size(), 52u);
  EXPECT_TRUE(told[0].bound_reached);
  EXPECT_EQ(told[0].written, "\"\",\"\",1");
  std::string observed_output;
  for (size_t i = 0; i < told.size(); ++i) {
    EXPECT_EQ(told[i].number, i + 1);
    EXPECT_EQ(told[i].bound_reached, i == 0) << i + 1;
    observed_output += told[i].written + "\r\n";
  }
  EXPECT_EQ(observed_output, Convert(AccountFillsUp(), report));
}

// A line that stops the run ends the wait first: the lines above it are told, written, before
// the line that can't be cut.
TEST(RowFormatsObserved, LinesWaitingAboveAStoppingLineAreToldBeforeIt) {
  ConversionSettings settings = AccountFillsUp();
  settings.GroupIdTable().Row(1).start = 0;
  const std::vector<Told> told = Observe(settings, "       1\r\n\r\nDept X\r\nacct   2\r\n");
  ASSERT_EQ(told.size(), 3u);
  EXPECT_EQ(told[0].written, "\"\",\"\",1");
  EXPECT_EQ(told[0].unfilled_by, FillUpEnd::kGroupLine);
  EXPECT_EQ(told[1].kind, LineKind::kBlank);
  EXPECT_EQ(told[2].kind, LineKind::kTrigger);
}

}  // namespace
}  // namespace colsift::testing
