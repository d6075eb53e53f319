// The check of a description whose records span lines, fed the decisions the engine hands an
// observer: a record's lines together once it is written, its start line first with the
// record's line count, the fields whose line it lacks and whether it reached its limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../convert/memory_streams.h"
#include "../convert/settings_builder.h"
#include "preview/check_text.h"
#include "preview/conversion_check.h"
#include "platform/byte_stream.h"

namespace colsift::testing {
namespace {

// A statement of two-line records: a start line "A" with the payee (field 1, line 1) and a
// second line with the amount (field 2, N, from line 2).
ConversionSettings RecordSettings() {
  ConversionSettings s = Settings().Field(3, 10, kTypeCharacter).Field(3, 12, kTypeNumeric);
  s.FieldTable().Row(2).format.record_line = 2;
  s.records.start_text = "A";
  s.records.line_limit = 3;
  return s;
}

// The decisions of a report, one by one, as the engine makes them.
class Decisions {
 public:
  // A data line of record `record`, line `in_record` of it.
  Decisions& Line(const std::string& text, uint64_t record, int in_record) {
    LineDecision& d = Add(text, LineKind::kData);
    d.record = record;
    d.record_line = in_record;
    return *this;
  }
  // The start of a record of `lines` data lines, written.
  Decisions& Start(const std::string& text, uint64_t record, int lines, uint32_t missing = 0,
                   bool cut = false) {
    LineDecision& d = Add(text, LineKind::kData);
    d.record = record;
    d.record_line = 1;
    d.record_lines = lines;
    d.missing_lines = missing;
    d.record_cut = cut;
    d.wrote = true;
    return *this;
  }
  Decisions& Dropped(const std::string& text, RecordFinding why) {
    Add(text, LineKind::kData).record_finding = why;
    return *this;
  }
  // A blank line, inside record `record` or (0) between records.
  Decisions& Blank(uint64_t record) {
    Add("", LineKind::kBlank).record = record;
    return *this;
  }

  CheckSummary Check(const ConversionSettings& settings) {
    CheckCounter counter(settings);
    GroupValues values;
    FilledValues filled;
    for (size_t i = 0; i < decisions_.size(); ++i) {
      LineDecision d = decisions_[i];
      d.seen = texts_[i];
      d.written = d.wrote ? "written" : "";
      d.values = &values;
      d.filled = &filled;
      d.facts.printable = d.kind != LineKind::kBlank;
      counter.Observe(d);
    }
    return counter.Summary();
  }

 private:
  LineDecision& Add(const std::string& text, LineKind kind) {
    texts_.push_back(text);
    LineDecision& d = decisions_.emplace_back();
    d.number = decisions_.size();
    d.kind = kind;
    return d;
  }
  std::vector<std::string> texts_;
  std::vector<LineDecision> decisions_;
};

TEST(RecordCheck, CountsRecordsAndTheLinesTheRulesDrop) {
  const CheckSummary summary = Decisions()
                                   .Dropped("  12,00", RecordFinding::kBeforeStart)  // 1
                                   .Start("A Paper", 1, 2)                           // 2
                                   .Blank(1)                                         // 3
                                   .Line("  12.50", 1, 2)                            // 4
                                   .Blank(0)                                         // 5
                                   .Dropped("= total", RecordFinding::kNeitherLine)  // 6
                                   .Start("A Toner", 2, 3, 0, true)                  // 7
                                   .Line("  3.00", 2, 2)                             // 8
                                   .Line("  note", 2, 3)                             // 9
                                   .Dropped("  more", RecordFinding::kBeyondLimit)   // 10
                                   .Check(RecordSettings());
  EXPECT_TRUE(summary.records_on);
  EXPECT_EQ(summary.lines_read, 10u);
  EXPECT_EQ(summary.blank, 2u);
  EXPECT_EQ(summary.written, 2u);
  EXPECT_EQ(summary.skipped, 0u);
  EXPECT_EQ(summary.record_lines, 5u);
  EXPECT_EQ(summary.records_cut, 1u);
  EXPECT_EQ(summary.before_start, 1u);
  EXPECT_EQ(summary.neither_lines, 1u);
  EXPECT_EQ(summary.beyond_limit, 1u);

  // The lines dropped, each a suspect of its own, and the record cut at its limit with all
  // its lines; the record without a doubt is not named.
  ASSERT_EQ(summary.suspect_count, 3u);
  ASSERT_EQ(summary.suspects.size(), 3u);
  EXPECT_EQ(summary.suspects[0].line, 1u);
  EXPECT_EQ(summary.suspects[0].record, 0u);
  EXPECT_EQ(summary.suspects[0].findings,
            (std::vector<SuspectFinding>{
                {"the line continues no record (none started before it): dropped",
                 "a record start text that takes it (F7)"}}));
  EXPECT_EQ(summary.suspects[1].line, 6u);
  EXPECT_EQ(summary.suspects[1].findings,
            (std::vector<SuspectFinding>{
                {"the line is neither a record start nor a continuation: dropped",
                 "a continuation text that takes it (F7)"}}));
  EXPECT_EQ(summary.suspects[2].line, 7u);
  EXPECT_EQ(summary.suspects[2].record, 2u);
  EXPECT_EQ(summary.suspects[2].findings,
            (std::vector<SuspectFinding>{
                {"the record reached its limit of 3 lines: the lines after it up to the next "
                 "start are dropped",
                 "a record start text, or a higher line limit (F7)"}}));
  EXPECT_EQ(summary.suspects[2].lines,
            (std::vector<RecordLineText>{{7, "A Toner"}, {8, "  3.00"}, {9, "  note"}}));
}

// A field's values are looked at on the line of the record it takes them from: a decimal
// comma on the second line is found for the field of line 2, not for the field of line 1;
// a field whose line the record lacks is named.
TEST(RecordCheck, LooksAtEachFieldOnItsLineOfTheRecord) {
  struct Case {
    const char* name;
    Decisions decisions;
    std::vector<SuspectFinding> findings;  // of record 1
  };
  const SuspectFinding comma{"field 2 (N) holds a decimal comma: 1.234,56",
                             "a decimal comma in this field's format (F5)"};
  std::vector<Case> cases;
  cases.push_back({"the comma on line 2", Decisions().Start("A Paper", 1, 2).Line("  1.234,56", 1, 2),
                   {comma}});
  cases.push_back({"the comma on line 1 only",
                   Decisions().Start("A 1.234,56", 1, 2).Line("  12.50", 1, 2), {}});
  cases.push_back({"a blank line inside the record",
                   Decisions().Start("A Paper", 1, 2).Blank(1).Line("  1.234,56", 1, 2),
                   {comma}});
  cases.push_back({"no line 2: field 2 (plan field 1) is written empty",
                   Decisions().Start("A Paper", 1, 1, 1u << 1),
                   {{"field 2 (N) takes line 2 of a record of 1 line: written empty",
                     "another record line in this field's format (F5)"}}});
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CheckSummary summary = c.decisions.Check(RecordSettings());
    ASSERT_EQ(summary.suspects.size(), c.findings.empty() ? 0u : 1u);
    if (c.findings.empty()) continue;
    EXPECT_EQ(summary.suspects[0].record, 1u);
    EXPECT_EQ(summary.suspects[0].findings, c.findings);
  }

  // The last line, and lines joined from line 2 to the last: every piece is looked at.
  ConversionSettings settings = RecordSettings();
  settings.FieldTable().Row(2).format.line_choice = LineChoice::kLast;
  CheckSummary summary =
      Decisions().Start("A Paper", 1, 3).Line("  1.234,56", 1, 2).Line("  12.50", 1, 3).Check(settings);
  EXPECT_TRUE(summary.suspects.empty());
  settings.FieldTable().Row(2).format.line_choice = LineChoice::kJoinedFrom;
  summary =
      Decisions().Start("A Paper", 1, 3).Line("  1.234,56", 1, 2).Line("  12.50", 1, 3).Check(settings);
  ASSERT_EQ(summary.suspects.size(), 1u);
  EXPECT_EQ(summary.suspects[0].findings, std::vector<SuspectFinding>{comma});
}

// The same through the engine: what it tells the check of a report of records.
TEST(RecordCheck, ChecksAReportOfRecordsThroughTheEngine) {
  const std::string report =
      "  12,00\r\n"     // 1 a continuation before any start
      "A Paper\r\n"     // 2 record 1
      "\r\n"            // 3 blank, inside it
      "  1.234,56\r\n"  // 4 its second line: a decimal comma
      "A Toner\r\n"     // 5 record 2
      "  3.00\r\n"      // 6
      "  note\r\n"      // 7 its third line: the limit
      "  more\r\n";     // 8 past the limit
  MemorySource source(report);
  const CheckSummary summary = CheckReport(RecordSettings(), source);
  EXPECT_EQ(summary.lines_read, 8u);
  EXPECT_EQ(summary.written, 2u);
  EXPECT_EQ(summary.record_lines, 5u);
  EXPECT_EQ(summary.records_cut, 1u);
  EXPECT_EQ(summary.before_start, 1u);
  EXPECT_EQ(summary.neither_lines, 0u);
  EXPECT_EQ(summary.beyond_limit, 1u);
  ASSERT_EQ(summary.suspects.size(), 3u);
  EXPECT_EQ(summary.suspects[0].line, 1u);
  EXPECT_EQ(summary.suspects[0].record, 0u);
  EXPECT_EQ(summary.suspects[1].record, 1u);
  EXPECT_EQ(summary.suspects[1].findings,
            (std::vector<SuspectFinding>{{"field 2 (N) holds a decimal comma: 1.234,56",
                                          "a decimal comma in this field's format (F5)"}}));
  EXPECT_EQ(summary.suspects[1].lines,
            (std::vector<RecordLineText>{{2, "A Paper"}, {3, ""}, {4, "  1.234,56"}}));
  EXPECT_EQ(summary.suspects[2].record, 2u);
  EXPECT_EQ(summary.suspects[2].line, 5u);
  EXPECT_EQ(summary.suspects[2].lines,
            (std::vector<RecordLineText>{{5, "A Toner"}, {6, "  3.00"}, {7, "  note"}}));
}

// --check and F4 print the record counts and list a suspect record with its lines under its
// findings.
TEST(RecordCheck, TheReportListsASuspectRecordWithItsLines) {
  const ConversionSettings settings = RecordSettings();
  const CheckSummary summary = Decisions()
                                   .Start("A Paper", 1, 2)
                                   .Blank(1)
                                   .Line("  1.234,56", 1, 2)
                                   .Dropped("= total", RecordFinding::kNeitherLine)
                                   .Check(settings);
  const std::vector<std::string> lines = CheckReportLines(settings, summary);
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  EXPECT_NE(text.find("        Written                              1\n"
                      "        Skipped (no field rows)              0\n"
                      "        Lines in records                     2\n"
                      "        Records at the line limit            0\n"
                      "        Dropped by record rules              1\n"
                      "          not start or continued             1\n"
                      "          continuing no record               0\n"
                      "          past the line limit                0\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("     Suspect Records: 2\n \n"
                      "        Record      1: field 2 (N) holds a decimal comma: 1.234,56\n"
                      "                         try: a decimal comma in this field's format (F5)\n"
                      "                       line 1: A Paper\n"
                      "                       line 2: \n"
                      "                       line 3:   1.234,56\n"
                      "        Line        4: the line is neither a record start nor a "
                      "continuation: dropped\n"
                      "                         try: a continuation text that takes it (F7)\n"),
            std::string::npos)
      << text;
}

}  // namespace
}  // namespace colsift::testing
