// The line of the report the format dialog shows its example on, when no preview has been
// opened: the first line that gives the row its value.
#include "app/format_sample.h"

#include <gtest/gtest.h>

#include <string>

#include "../convert/settings_builder.h"
#include "../preview/report_files.h"

namespace colsift::testing {
namespace {

// One report and one set of rows serve all the cases; only the record settings and the row asked
// for differ, so a changed answer comes from those alone.
TEST(FormatSample, IsTheFirstLineThatGivesTheRowItsValue) {
  ReportFiles files;
  // The first PAY record has two lines and the second has three, so a field on a record's third
  // line finds nothing in the first and takes "+ note" from the second.
  const std::string report = files.WriteReport(
      "Bank statement\r\n"
      "Account 4711\r\n"
      "PAY Paper\r\n"
      "+ 12.50\r\n"
      "PAY Toner\r\n"
      "+ 3.00\r\n"
      "+ note\r\n",
      "STATEMENT.TXT");
  struct Case {
    const char* name;
    bool records;
    int table;
    int row;
    SampleLine line;
  };
  const Case cases[] = {
      {"a field, one line a record", false, kFieldTable, 1, "Bank statement"},
      {"a group row: its trigger line", false, kGroupIdTable, 1, "Account 4711"},
      {"a field of a record's start", true, kFieldTable, 1, "PAY Paper"},
      {"a field of a record's second line", true, kFieldTable, 2, "+ 12.50"},
      {"a field of a record's third line", true, kFieldTable, 3, "+ note"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built afresh for each case, so the exclusion and start text of one can't leak into the next.
    // Counting columns from 1, "4711" starts at 9, "Paper" at 5 and "12.50" at 3.
    ConversionSettings settings = Settings()
                                      .Group("Account", 9, 4, kTypeCharacter)
                                      .Field(5, 10, kTypeCharacter)
                                      .Field(3, 10, kTypeNumeric)
                                      .Field(3, 10, kTypeCharacter);
    settings.FieldTable().Row(2).format.record_line = 2;
    settings.FieldTable().Row(3).format.record_line = 3;
    if (c.records) {
      settings.exclusions.Phrase(1) = "Bank statement";
      settings.records.start_text = "PAY";
    }
    settings.input_file_name = report;
    EXPECT_EQ(ReportSampleLine(settings, c.table, c.row), c.line);
  }
}

}  // namespace
}  // namespace colsift::testing
