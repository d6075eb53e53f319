// Records printed over several lines, converted to one output line each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/convert/engine_runner.h"
#include "tests/convert/settings_builder.h"
#include "engine/line_observer.h"
#include "patterns/line_patterns.h"
#include "tests/convert/memory_streams.h"

namespace colsift::testing {
namespace {

struct LayoutCase {
  const char* name;
  Settings settings;
  std::string report;
  std::string expected;  // without the header line
};

std::vector<LayoutCase> Layouts() {
  using enum ContinuationRule;
  std::vector<LayoutCase> cases;
  cases.push_back({"start text only, continuation lines joined",
                   Settings()
                       .Records("16,")
                       .Field(1, 6, kTypeCharacter)
                       .Field(1, 20, kTypeCharacter)
                       .FromLine(LineChoice::kJoinedFrom, 2),
                   "16,100\r\n88,first\r\n88,second\r\n16,200\r\n",
                   "\"16,100\",\"88,first 88,second\"\r\n\"16,200\",\"\"\r\n"});
  cases.push_back({"continuation only: a marked line continues, any other starts",
                   Settings()
                       .Records("", kMarked, ":86:")
                       .Field(1, 10, kTypeCharacter)
                       .Field(5, 10, kTypeCharacter)
                       .FromLine(LineChoice::kLast),
                   ":86:early\r\n:61:one\r\n:86:info\r\n:61:two\r\n",
                   "\":61:one\",\"info\"\r\n\":61:two\",\"two\"\r\n"});
  cases.push_back({"start and continuation: a line of neither ends the record and is dropped",
                   Settings()
                       .Records("16,", kMarked, "88,")
                       .Field(1, 6, kTypeCharacter)
                       .Field(4, 10, kTypeCharacter)
                       .FromLine(LineChoice::kJoinedFrom, 2, JoinKind::kText, " | "),
                   "16,1\r\n88,a\r\nstray\r\n88,b\r\n16,2\r\n88,c\r\n88,d\r\n",
                   "\"16,1\",\"a\"\r\n\"16,2\",\"c | d\"\r\n"});
  cases.push_back({"wrap mark: the next line continues; the mark leaves the joined pieces",
                   Settings()
                       .Records("", kAfterWrapMark, "+")
                       .Field(1, 4, kTypeCharacter)
                       .Field(6, 12, kTypeCharacter)
                       .FromLine(LineChoice::kJoinedFrom, 1, JoinKind::kLineFeed),
                   "db1  =c/pg     +\r\n     pg=CTc/pg\r\ndb2  x\r\n",
                   "\"db1\",\"=c/pg\npg=CTc/pg\"\r\n\"db2\",\"x\"\r\n"});
  cases.push_back({"joins by nothing and by a blank skip empty pieces",
                   Settings()
                       .Records("N:")
                       .Field(3, 5, kTypeNone)
                       .FromLine(LineChoice::kJoinedFrom, 1, JoinKind::kNothing)
                       .Field(3, 5, kTypeNone)
                       .FromLine(LineChoice::kJoinedFrom, 2),
                   "N:ab\r\n  \r\n  .  \r\n  cd\r\n",
                   "ab.cd,. cd\r\n"});
  cases.push_back({"a page break inside a record: blank and excluded lines neither end nor count",
                   Settings()
                       .Exclude("Page")
                       .Records("Name")
                       .Field(6, 10, kTypeCharacter)
                       .Field(1, 20, kTypeCharacter)
                       .FromLine(LineChoice::kLine, 2),
                   "Name Smith\r\n\f\r\nPage 2\r\n\r\n  1 Main St\r\nName Jones\r\n",
                   "\"Smith\",\"1 Main St\"\r\n\"Jones\",\"\"\r\n"});
  cases.push_back({"a group line inside a record ends it and applies to the next",
                   Settings()
                       .Group("Branch", 8, 5, kTypeCharacter)
                       .Records("R0")
                       .Field(2, 3, kTypeNone)
                       .Field(1, 9, kTypeNone)
                       .FromLine(LineChoice::kLine, 2),
                   "R01\r\n  more\r\nBranch North\r\n  lost\r\nR02\r\n  two\r\n",
                   "\"\",01,more\r\n\"NORTH\",02,two\r\n"});
  cases.push_back({"the line limit: the record is written as it stands, the rest dropped to the next start",
                   Settings()
                       .Records("S", kNotStart, "", 2)
                       .Field(1, 3, kTypeNone)
                       .FromLine(LineChoice::kJoinedFrom, 1, JoinKind::kText, "/"),
                   "S1\r\na\r\nb\r\nc\r\nS2\r\nd\r\n",
                   "S1/a\r\nS2/d\r\n"});
  return cases;
}

TEST(RecordLines, EachLayoutWritesOneLineARecord) {
  for (LayoutCase& c : Layouts()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Convert(c.settings, c.report), c.expected);
  }
}

// Each layout gives the bytes of the reference model too.
TEST(RecordLines, EachLayoutGivesTheModelsBytes) {
  for (LayoutCase& c : Layouts()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Convert(c.settings, c.report), ModelConvert(c.settings, c.report).output);
  }
}

TEST(RecordLines, TheCountsNameTheRecordsCutAtTheirLimit) {
  const Settings settings = Settings().Records("S", ContinuationRule::kNotStart, "", 2).Field(1, 3, kTypeNone);
  const EngineRun run = RunEngine(settings, "S1\r\na\r\nb\r\nS2\r\nS3\r\nx\r\ny\r\nz\r\n");
  EXPECT_EQ(run.counts.records_cut, 2u);
  EXPECT_EQ(run.counts.lines_written, 3u);
}

// Under the patterns option the start and continuation texts are patterns, matched as
// phrases are (ignoring case), anchors and all.
TEST(RecordLines, StartAndContinuationArePatternsUnderThePatternsOption) {
  Settings settings = Settings()
                          .With(&ConversionOptions::patterns)
                          .Records("^16,", ContinuationRule::kMarked, "^88,")
                          .Field(4, 3, kTypeNone)
                          .Field(4, 20, kTypeCharacter)
                          .FromLine(LineChoice::kJoinedFrom, 2, JoinKind::kText, "/");
  EXPECT_EQ(Convert(settings, "16,100\r\n88,a 16,\r\nx 88,b\r\n16,200\r\n88,c\r\n"),
            "100,\"a 16,\"\r\n200,\"c\"\r\n");
}

TEST(RecordLines, AStartOrContinuationThatIsNoPatternIsNamed) {
  struct Case {
    std::string start;
    std::string continuation;
    const char* named;
  };
  for (const Case& c : {Case{"(16,", "^88,", "record start: "}, Case{"^16,", "[88", "continuation: "}}) {
    SCOPED_TRACE(c.named);
    const Settings settings = Settings()
                                  .With(&ConversionOptions::patterns)
                                  .Records(c.start, ContinuationRule::kMarked, c.continuation)
                                  .Field(1, 3, kTypeNone);
    const PlanAttempt attempt = TryMakeSharedPlan(settings);
    ASSERT_TRUE(attempt.error.has_value());
    EXPECT_EQ(attempt.plan, nullptr);
    EXPECT_TRUE(DescribePatternError(*attempt.error).starts_with(c.named));
    ASSERT_TRUE(FirstPatternError(settings).has_value());
    EXPECT_EQ(*FirstPatternError(settings), *attempt.error);
  }
}

// A row's format cuts and writes each line it takes: a number with a decimal comma from the
// second line, a date from the last, a pattern's capture from every line joined.
TEST(RecordLines, RowFormatsWriteTheValuesTakenFromTheRecordsLines) {
  Settings settings = Settings().Records(":61:");
  settings.Field(1, 12, kTypeNumeric).FromLine(LineChoice::kLine, 2).LastFieldFormat().decimal =
      DecimalMark::kComma;
  settings.Field(1, 6, kTypeCharacter).FromLine(LineChoice::kLast).LastFieldFormat().date =
      DateOrder::kYmd;
  settings.Field(1, 99, kTypeCharacter).FromLine(LineChoice::kJoinedFrom, 1, JoinKind::kText, "+");
  RowFormat& capture = settings.LastFieldFormat();
  capture.cut = CutMethod::kPattern;
  capture.cut_text = "#([a-z]+)";
  const std::string report = ":61: #ab\r\n1.234,50\r\nnone here\r\n240131 #cd\r\n:61:\r\n";
  EXPECT_EQ(Convert(settings, report),
            "1234.50,2024-01-31,\"ab+cd\"\r\n0,,\"\"\r\n");
}

// What the check and the preview are told: the record of each line, its line in it, the
// lines dropped and why, and the record's line on its start line once it is written.
class RecordLog : public LineObserver {
 public:
  void Observe(const LineDecision& line) override {
    std::string entry = std::to_string(line.number) + ":r" + std::to_string(line.record) + "l" +
                        std::to_string(line.record_line);
    if (line.record_finding != RecordFinding::kNone) {
      entry += " f" + std::to_string(static_cast<int>(line.record_finding));
    }
    if (line.wrote) entry += " [" + std::string(line.written) + "]";
    if (line.missing_lines != 0) entry += " missing" + std::to_string(line.missing_lines);
    if (line.record_cut) entry += " cut";
    log.push_back(entry);
  }
  std::vector<std::string> log;
};

TEST(RecordLines, TheObserverIsToldEachLinesRecordInLineOrder) {
  const Settings settings = Settings()
                                .Records("16,", ContinuationRule::kMarked, "88,", 3)
                                .Field(1, 6, kTypeNone)
                                .Field(1, 6, kTypeNone)
                                .FromLine(LineChoice::kLine, 2);
  MemorySource source(
      "88,x\r\n16,1\r\n\r\n88,a\r\n\r\nodd\r\n16,2\r\n88,b\r\n88,c\r\n88,d\r\n16,3\r\n");
  RecordLog log;
  ObserveConversion(settings.Get(), source, log);
  const std::vector<std::string> expected = {
      "1:r0l0 f2",           // a continuation before any start
      "2:r1l1 [16,1,88,a]",  // written once its record ended
      "3:r1l0",              // a blank line inside the record
      "4:r1l2",
      "5:r0l0",              // a blank line after its last line belongs to none
      "6:r0l0 f1",           // neither start nor continuation
      "7:r2l1 [16,2,88,b] cut",
      "8:r2l2",
      "9:r2l3",
      "10:r0l0 f3",          // beyond the limit
      "11:r3l1 [16,3,] missing2",
  };
  EXPECT_EQ(log.log, expected);
}

// A record that ends before line 2 lacks the line a "line 2" field takes, but not the lines
// "lines 2 to the last" may join: those are optional and their join is empty.
TEST(RecordLines, AShortRecordLacksAChosenLineButNoJoinedOnes) {
  const Settings settings = Settings()
                                .Records("16,")
                                .Field(1, 6, kTypeNone)
                                .FromLine(LineChoice::kLine, 2)
                                .Field(1, 6, kTypeNone)
                                .FromLine(LineChoice::kJoinedFrom, 2);
  MemorySource source("16,1\r\n16,2\r\nmore\r\n");
  RecordLog log;
  ObserveConversion(settings.Get(), source, log);
  const std::vector<std::string> expected = {"1:r1l1 [,] missing1", "2:r2l1 [more,more]",
                                             "3:r2l2"};
  EXPECT_EQ(log.log, expected);
}

// Values that fill up come from the records below, and an observer still gets every
// decision in line order with each record's line on its start.
TEST(RecordLines, FillUpWaitsForRecordsBelowAndTheObserverKeepsLineOrder) {
  Settings settings = Settings().Records("R").Field(2, 1, kTypeNone).Field(1, 9, kTypeNone);
  settings.FromLine(LineChoice::kLine, 2).LastFieldFormat().fill = FillRule::kUpward;
  const std::string report = "R1\r\nR2\r\n  x\r\nR3\r\n  y\r\n";
  EXPECT_EQ(Convert(settings, report), "1,x\r\n2,x\r\n3,y\r\n");
  EXPECT_EQ(Convert(settings, report), ModelConvert(settings, report).output);
  MemorySource source(report);
  RecordLog log;
  ObserveConversion(settings.Get(), source, log);
  // Record 1 lacks its line 2, whose blank value the record below fills.
  const std::vector<std::string> expected = {"1:r1l1 [1,x] missing2", "2:r2l1 [2,x]", "3:r2l2",
                                             "4:r3l1 [3,y]", "5:r3l2"};
  EXPECT_EQ(log.log, expected);
}

}  // namespace
}  // namespace colsift::testing
