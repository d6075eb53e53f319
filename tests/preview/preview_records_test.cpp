// The preview of a report whose records span lines: each line's place in its record and the
// record's delimited line under any of its lines, as the conversion puts the records together,
// near the report's start and far into it, whichever order the lines are asked in.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "../convert/memory_streams.h"
#include "../convert/settings_builder.h"
#include "engine/line_observer.h"
#include "engine/report_conversion.h"
#include "platform/files.h"
#include "preview/line_marks.h"
#include "preview/preview_report.h"
#include "report_files.h"

namespace colsift::testing {
namespace {

// Records of a start line "PAY" (the payee, field 1) and lines marked "+" (the amount of
// the second line, field 2), at most three lines a record.
ConversionSettings RecordSettings() {
  ConversionSettings s = Settings().Field(5, 10, kTypeCharacter).Field(3, 10, kTypeNumeric);
  s.FieldTable().Row(2).format.record_line = 2;
  s.records.start_text = "PAY";
  s.records.continuation = ContinuationRule::kMarked;
  s.records.continuation_text = "+ ";
  s.records.line_limit = 3;
  return s;
}

class PreviewRecords : public ReportFileTest {
 protected:
  // The line each record of the report is written as, in order, by the conversion.
  static std::vector<std::string> RecordsWritten(const std::string& path,
                                                 const ConversionSettings& settings) {
    platform::InputFile file = platform::InputFile::Open(path);
    MemorySink sink;
    ConvertStream(settings, file, sink);
    std::vector<std::string> lines;
    const std::string& bytes = sink.bytes();
    for (size_t at = 0; at < bytes.size();) {
      const size_t end = bytes.find("\r\n", at);
      lines.push_back(bytes.substr(at, end - at));
      at = end + 2;
    }
    return lines;
  }
};

TEST_F(PreviewRecords, PlaceEachLineInItsRecordAndShowTheRecordsLine) {
  const std::string path = WriteReport(
      "+ 1.00\r\n"      // 1 a continuation before any start: dropped
      "PAY Paper\r\n"   // 2 record 1
      "\r\n"            // 3 blank, inside it
      "+ 12.50\r\n"     // 4 its last line
      "= total\r\n"     // 5 neither: dropped
      "PAY Toner\r\n"   // 6 record 2, at its limit
      "+ 3.00\r\n"      // 7
      "+ note\r\n"      // 8
      "+ more\r\n"      // 9 past the limit: dropped
      "PAY Pens\r\n");  // 10 record 3, one line
  const ConversionSettings settings = RecordSettings();
  const std::vector<std::string> written = RecordsWritten(path, settings);
  ASSERT_EQ(written.size(), 3u) << ::testing::PrintToString(written);
  struct Expected {
    bool in_record;
    int line;
    int lines;
    RecordFinding dropped;
    int record;  // 1-based index into `written`, 0 for none
    std::string mark;
    std::string kind;
  };
  const std::vector<Expected> expected = {
      {false, 0, 0, RecordFinding::kBeforeStart, 0, " - ",
       "Dropped: a continuation with no record started"},
      {true, 1, 2, RecordFinding::kNone, 1, " \x10 ", "Record start, 2 lines"},
      {true, 0, 2, RecordFinding::kNone, 1, " \xB3 ", "Blank line in a record"},
      {true, 2, 2, RecordFinding::kNone, 1, " \xC0 ", "Line 2 of a record of 2"},
      {false, 0, 0, RecordFinding::kNeitherLine, 0, " - ",
       "Dropped: neither a record start nor a continuation"},
      {true, 1, 3, RecordFinding::kNone, 2, " \x10 ", "Record start, 3 lines"},
      {true, 2, 3, RecordFinding::kNone, 2, " \xB3 ", "Line 2 of a record of 3"},
      {true, 3, 3, RecordFinding::kNone, 2, " \xC0 ", "Line 3 of a record of 3"},
      {false, 0, 0, RecordFinding::kBeyondLimit, 0, " - ",
       "Dropped: past the record's line limit"},
      {true, 1, 1, RecordFinding::kNone, 3, " \x10 ", "Record start, 1 line"},
  };
  // From the first line down, and from the last one up.
  for (const bool backwards : {false, true}) {
    SCOPED_TRACE(backwards ? "backwards" : "forwards");
    PreviewReport report(path, settings);
    for (size_t i = 0; i < expected.size(); ++i) {
      const uint64_t n = backwards ? expected.size() - i : i + 1;
      const Expected& e = expected[n - 1];
      SCOPED_TRACE(::testing::Message() << "line " << n);
      const RecordPlace place = report.PlaceOf(n);
      EXPECT_EQ(place.in_record, e.in_record);
      EXPECT_EQ(place.line, e.line);
      EXPECT_EQ(place.lines, e.lines);
      EXPECT_EQ(place.dropped, e.dropped);
      std::string seen;
      ASSERT_TRUE(report.Line(n, seen));
      const LineClass line = report.Classify(seen);
      EXPECT_EQ(MarkOf(line, place), e.mark);
      EXPECT_EQ(KindText(line, place), e.kind);
      uint64_t stopped = 0;
      const std::optional<std::string> delimited = report.DelimitedLine(n, &stopped);
      EXPECT_EQ(stopped, 0u);
      if (e.record == 0) {
        EXPECT_FALSE(delimited);
      } else {
        EXPECT_EQ(delimited, written[static_cast<size_t>(e.record - 1)]);
      }
    }
    EXPECT_FALSE(report.PlaceOf(11).in_record);
  }
}

// Far into a report the walk starts from a record start it has passed before: any line, in any
// order, shows its record's line as the conversion writes it, with the group values and
// filled values carried into it.
TEST_F(PreviewRecords, FarIntoTheReportInAnyOrderAreTheConversionsRecords) {
  std::string report;
  std::vector<int> record_of_line;  // by line - 1: the record's index, -1 for none
  int records = 0;
  std::mt19937 random(5);
  for (int page = 0; page < 40; ++page) {
    report += "Region " + std::to_string(page % 7) + "\r\n";
    record_of_line.push_back(-1);
    for (int r = 0; r < 30; ++r) {
      const int lines = 1 + static_cast<int>(random() % 3);
      report += r % 4 == 0 ? "PAY\r\n" : "PAY payee" + std::to_string(records) + "\r\n";
      record_of_line.push_back(records);
      for (int k = 1; k < lines; ++k) {
        if (random() % 5 == 0) {
          report += "\r\n";  // a blank line inside the record
          record_of_line.push_back(records);
        }
        report += "+ " + std::to_string(records * 3 + k) + ".25\r\n";
        record_of_line.push_back(records);
      }
      ++records;
    }
  }
  ConversionSettings settings = RecordSettings();
  settings.GroupIdTable().Row(1) = {"Region", 8, 2, kTypeCharacter};
  settings.options.fill_down = true;
  const std::string path = WriteReport(report);
  const std::vector<std::string> written = RecordsWritten(path, settings);
  ASSERT_EQ(written.size(), static_cast<size_t>(records));

  PreviewReport preview(path, settings);
  std::vector<uint64_t> order(record_of_line.size());
  std::iota(order.begin(), order.end(), 1);
  std::shuffle(order.begin(), order.end(), random);
  order.resize(300);
  // Lines walked down one after another too, across the starts kept.
  for (uint64_t n = 1000; n < 1100; ++n) order.push_back(n);
  for (const uint64_t n : order) {
    uint64_t stopped = 0;
    const std::optional<std::string> delimited = preview.DelimitedLine(n, &stopped);
    const int record = record_of_line[n - 1];
    if (record < 0) {
      EXPECT_FALSE(delimited) << "line " << n;
    } else {
      EXPECT_EQ(delimited, written[static_cast<size_t>(record)]) << "line " << n;
    }
  }
}

// With group lines as data a group id line is written too, a line of its own between records:
// the preview shows what the conversion writes for it, and for the records around it.
TEST_F(PreviewRecords, AGroupLineAsDataIsWrittenBetweenRecords) {
  const std::string path = WriteReport(
      "Region North\r\n"
      "PAY Paper\r\n"
      "+ 12.50\r\n"
      "Region South\r\n"
      "PAY Toner\r\n"
      "+ 3.00\r\n");
  ConversionSettings settings = RecordSettings();
  settings.GroupIdTable().Row(1) = {"Region", 8, 5, kTypeCharacter};
  settings.options.group_data = true;
  const std::vector<std::string> written = RecordsWritten(path, settings);
  ASSERT_EQ(written.size(), 4u) << ::testing::PrintToString(written);
  // The line each report line shows: its own, or its record's.
  const std::vector<int> shown = {0, 1, 1, 2, 3, 3};
  PreviewReport report(path, settings);
  for (uint64_t n = 6; n >= 1; --n) {
    uint64_t stopped = 0;
    EXPECT_EQ(report.DelimitedLine(n, &stopped), written[static_cast<size_t>(shown[n - 1])])
        << "line " << n;
  }
}

}  // namespace
}  // namespace colsift::testing
