#include "preview/preview_page.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../convert/memory_streams.h"
#include "../convert/settings_builder.h"
#include "../editors/page_test_support.h"
#include "engine/report_conversion.h"
#include "editors/pages.h"
#include "editors/side_pages.h"
#include "platform/report_reader.h"
#include "report_files.h"

namespace colsift::testing {
namespace {

// The worked example: the directory listing and its description.
ConversionSettings DirectorySettings(const std::string& report) {
  ConversionSettings settings = DirectoryListingSettings();
  settings.input_file_name = report + "   ";  // stored names carry their filling blanks
  return settings;
}

class PreviewPage : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    report_ = files_.WriteReport(DirectoryListing());
    SetPreviewOpener(&PreviewSettingsReport);  // as the program does
  }
  void TearDown() override {
    SetPreviewOpener(nullptr);
    PageTest::TearDown();
  }
  ::testing::AssertionResult RowStarts(int row, const std::string& prefix) const {
    const std::string text = console_.RowText(row);
    if (text.rfind(prefix, 0) == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "row " << row << " is \"" << text << "\"";
  }
  ReportFiles files_;
  std::string report_;
};

TEST_F(PreviewPage, ShowsRulerMarksAndTheFieldColumns) {
  ConversionSettings settings = DirectorySettings(report_);
  Key(kF2);
  ShowPreview(console_, settings, {kFieldTable, 1}, ReportFileName(settings));
  // Report column c is on screen column c + 4.
  EXPECT_EQ(console_.RowText(9), "    ....+...10....+...20....+...30....+...40....+...50....+...60....+...70....+.");
  EXPECT_TRUE(RowStarts(10, "X 1│ V"));
  EXPECT_TRUE(RowStarts(11, "G 1│"));
  EXPECT_EQ(console_.RowText(12), "   │                                         │");
  EXPECT_TRUE(RowStarts(13, "X 2│"));
  EXPECT_TRUE(RowStarts(17, " ► │"));
  EXPECT_TRUE(RowStarts(20, "X 3│"));
  // Field row 1 is columns 25 to 32: highlighted on the data lines only.
  EXPECT_TRUE(CellsColored(17, 29, 8, C(0), C(3)));
  EXPECT_TRUE(CellsColored(17, 28, 1, C(15), C(1)));
  EXPECT_TRUE(CellsColored(17, 37, 1, C(15), C(1)));
  EXPECT_TRUE(CellsColored(13, 29, 8, C(3), C(1)));
  // The cursor is on line 1, column 1.
  EXPECT_TRUE(RowStarts(21, " Line 1  Col 1  Excluded by phrase 1"));
  EXPECT_EQ(console_.RowText(22), "Nothing written: Excluded by phrase 1");
  EXPECT_EQ(console_.RowText(24), " {F2}Back {↑↓→←}Move {Pg↑↓}Page {Home∙End}Ends {Space}Mark {F4}Check {F6}Propose");
}

// In a code page the cells are the decoded characters, one a display column, so the ruler
// and the field's highlight stand over the characters they count.
TEST_F(PreviewPage, ShowsADecodedReportInDisplayColumns) {
  ConversionSettings settings = Settings().Field(7, 6, kTypeCharacter);
  settings.input_file_name = files_.WriteReport("┌──┬──────┐\r\n│東京│Müller│\r\n", "BOX.TXT");
  settings.options.code_page = CodePage::kUnicode;
  Key(kDown);
  Key(kF2);
  ShowPreview(console_, settings, {kFieldTable, 1}, ReportFileName(settings));
  EXPECT_EQ(console_.RowText(10), "   │┌──┬──────┐");
  EXPECT_EQ(console_.RowText(11), " ► ││東京│Müller│");
  EXPECT_TRUE(CellsColored(11, 11, 6, C(0), C(3)));  // report column c on screen column c + 4
  // The line the conversion writes for the cursor's line, as the glyphs the screen has.
  EXPECT_EQ(RowOf(console_.ScreenAtKey(1), 22), "\"Müller\"");
  // A phrase with a letter beyond ASCII marks the line it excludes, ignoring case.
  Reset();
  settings.exclusions.Phrase(1) = "MÜLLER";
  Key(kF2);
  ShowPreview(console_, settings, {kFieldTable, 1}, ReportFileName(settings));
  EXPECT_EQ(console_.RowText(11), "X 1││東京│Müller│");
  settings.exclusions.Phrase(1).clear();
  // The same bytes as they are: a cell a byte, as the PC showed them.
  Reset();
  settings.options.code_page = CodePage::kBytes;
  Key(kF2);
  ShowPreview(console_, settings, {kFieldTable, 1}, ReportFileName(settings));
  EXPECT_EQ(console_.RowText(11), " ► │Γöéµ¥▒Σ║¼ΓöéM├╝llerΓöé");
}

TEST_F(PreviewPage, AUtf8BoxTableIsDescribedByMarkingItsColumnsAndConvertsRight) {
  // The table of "sqlite3 -box": box lines, accented names, wide characters.
  const std::string report =
      "┌────────┬──────────┐\n"
      "│  name  │   city   │\n"
      "├────────┼──────────┤\n"
      "│ Müller │ 東京     │\n"
      "│ Zoë    │ Paris    │\n"
      "└────────┴──────────┘\n";
  ConversionSettings settings = Settings()
                                    .Exclude("┌")
                                    .Exclude("├")
                                    .Exclude("└")
                                    .Exclude("name")
                                    .Field(0, 0, kTypeCharacter)
                                    .Field(0, 0, kTypeCharacter);
  settings.input_file_name = files_.WriteReport(report, "BOX.TXT");
  settings.options.code_page = CodePage::kUnicode;
  // Field 1 marked from column 3 to 8 on line 4, field 2 from 12 to 19, as the user sees them.
  const auto mark = [&](int row, int from, int to) {
    Reset();
    for (int i = 1; i < 4; ++i) Key(kDown);
    for (int i = 1; i < from; ++i) Key(kRight);
    Keys(" ");
    for (int i = from; i < to; ++i) Key(kRight);
    Keys(" ");
    Key(kF2);
    ShowPreview(console_, settings, {kFieldTable, row}, ReportFileName(settings));
  };
  mark(1, 3, 8);
  mark(2, 12, 19);
  EXPECT_EQ(settings.FieldTable().Row(1), (TableRow{"", 3, 6, kTypeCharacter}));
  EXPECT_EQ(settings.FieldTable().Row(2), (TableRow{"", 12, 8, kTypeCharacter}));
  EXPECT_EQ(console_.RowText(22), "\"Müller\",\"東京\"");
  EXPECT_EQ(console_.BeepCount(), 0);

  MemorySource source(report);
  MemorySink sink;
  ConvertStream(settings, source, sink);
  EXPECT_EQ(sink.bytes(), "\"Müller\",\"東京\"\r\n\"Zoë\",\"Paris\"\r\n");
}

TEST_F(PreviewPage, ShowsTheLineTheConversionWritesForTheCursorLine) {
  ConversionSettings settings = DirectorySettings(report_);
  MemorySource source(DirectoryListing());
  MemorySink sink;
  ConvertStream(settings, source, sink);
  const std::string first_written = sink.bytes().substr(0, sink.bytes().find('\r'));
  ASSERT_EQ(first_written, "\"DIRECTORY OF  D:\\FP\",\"2-28-90\",\"FP\",\"EXE\",165232");
  for (int i = 0; i < 7; ++i) Key(kDown);
  Key(kF2);
  ShowPreview(console_, settings, {kFieldTable, 1}, ReportFileName(settings));
  EXPECT_EQ(console_.RowText(22), first_written);
  EXPECT_TRUE(CellsColored(22, 1, static_cast<int>(first_written.size()), C(14), C(0)));
  EXPECT_TRUE(RowStarts(21, " Line 8  Col 1  Data line"));
}

TEST_F(PreviewPage, MovesThroughTheReportAndSidewaysAndRefusesEsc) {
  ConversionSettings settings = DirectorySettings(report_);
  Key(kEnd);
  Key(kDown);  // past the last line: refused
  console_.QueueKey(std::string(1, '\x1B'));  // Esc: refused
  for (int i = 0; i < 80; ++i) Key(kRight);
  Key(kF2);
  ShowPreview(console_, settings, {PreviewTarget::kExclusionPage, 1}, ReportFileName(settings));
  EXPECT_EQ(console_.BeepCount(), 2);
  EXPECT_TRUE(RowStarts(21, " Line 11 of 11  Col 81  Excluded by"));
  // Column 81 is the last on screen: the view starts at column 6.
  EXPECT_TRUE(RowStarts(9, "    ...10..."));
  // The exclusion page highlights no columns.
  EXPECT_TRUE(CellsColored(17, 5, 70, C(15), C(1)));
  EXPECT_EQ(console_.RowText(24), " {F2}Back {↑↓→←}Move {Pg↑↓}Page {Home∙End}Ends {F4}Check {F6}Propose");
}

TEST_F(PreviewPage, SpaceAtFirstAndLastColumnFillsStartAndLength) {
  struct Case {
    int table;
    int row;
    int line;           // the line the cursor goes to
    int from;           // column of the first Space
    int to;             // column of the second Space
    int16_t start;      // what the row then holds
    int16_t length;
    int beeps;
  } cases[] = {
      {kFieldTable, 5, 8, 34, 41, 34, 8, 0},
      {kFieldTable, 5, 8, 41, 34, 34, 8, 0},    // marked backwards
      {kFieldTable, 5, 9, 12, 12, 12, 1, 0},    // one column
      {kGroupIdTable, 1, 2, 3, 21, 3, 19, 0},   // on its trigger line
      {kGroupIdTable, 1, 8, 3, 21, 0, 0, 2},    // not a trigger line: refused
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "table " << c.table << " line " << c.line);
    Reset();
    ConversionSettings settings = DirectorySettings(report_);
    settings.tables.at(static_cast<size_t>(c.table)).Row(c.row).start = 0;
    settings.tables.at(static_cast<size_t>(c.table)).Row(c.row).length = 0;
    for (int i = 1; i < c.line; ++i) Key(kDown);
    for (int i = 1; i < c.from; ++i) Key(kRight);
    Keys(" ");
    for (int i = c.from; i < c.to; ++i) Key(kRight);
    for (int i = c.from; i > c.to; --i) Key(kLeft);
    Keys(" ");
    Key(kF2);
    ShowPreview(console_, settings, {c.table, c.row}, ReportFileName(settings));
    const TableRow& row = settings.tables.at(static_cast<size_t>(c.table)).Row(c.row);
    EXPECT_EQ(row.start, c.start);
    EXPECT_EQ(row.length, c.length);
    EXPECT_EQ(console_.BeepCount(), c.beeps);
  }
}

TEST_F(PreviewPage, MarkedFieldShowsAtOnceInTheDelimitedLine) {
  ConversionSettings settings = DirectorySettings(report_);
  settings.FieldTable().Row(5) = {"TIME", 0, 0, kTypeCharacter};
  for (int i = 1; i < 8; ++i) Key(kDown);
  for (int i = 1; i < 35; ++i) Key(kRight);
  Keys(" ");
  for (int i = 0; i < 6; ++i) Key(kRight);
  Keys(" ");
  Key(kF2);
  ShowPreview(console_, settings, {kFieldTable, 5}, ReportFileName(settings));
  EXPECT_EQ(console_.RowText(22),
            "\"DIRECTORY OF  D:\\FP\",\"2-28-90\",\"FP\",\"EXE\",165232,\"1:46p\"");
  EXPECT_TRUE(CellsColored(17, 39, 6, C(0), C(3)));
  EXPECT_TRUE(CellsColored(17, 45, 1, C(15), C(4)));  // the column cursor
}

TEST_F(PreviewPage, F2OnTheTablePageOpensThePreviewAndRedrawsThePageAsItWas) {
  ConversionSettings settings = DirectorySettings(report_);
  DrawTable(console_, settings, kFieldTable);
  Key(kDown);  // field row 2
  const size_t keys_before_preview = 1;
  Key(kF2);
  Key(kF2);
  Key(kPgDn);
  EXPECT_EQ(EditTable(console_, settings, kFieldTable), kPgDn);
  EXPECT_NE(console_.ScreenAtKey(keys_before_preview + 1).find("Field 2: Start 2 Length 8"),
            std::string::npos);
  // Back on the page: the table, its legend and the cursor on row 2 again.
  EXPECT_TRUE(RowStarts(11, "   2. "));
  EXPECT_TRUE(CellsColored(11, 7, 12, C(14), C(0)));
  EXPECT_EQ(console_.BeepCount(), 0);
}

TEST_F(PreviewPage, F2OnTheExclusionPageMarksLinesAndComesBackToTheSameEntry) {
  ConversionSettings settings = DirectorySettings(report_);
  ShowExclusions(console_, settings);
  Keys({kDown, kDown});  // entry 3
  Key(kF2);
  Key(kF2);
  Key(kPgDn);
  EXPECT_EQ(EditExclusions(console_, settings), kPgDn);
  const std::string preview = console_.ScreenAtKey(3);
  EXPECT_EQ(RowOf(preview, 11).substr(0, 3), "G 1");
  EXPECT_TRUE(RowStarts(11, "                   ►   3. bytes free"));
  EXPECT_TRUE(CellsColored(11, 27, 10, C(14), C(0)));
  EXPECT_EQ(console_.BeepCount(), 0);
}

TEST_F(PreviewPage, F4ShowsTheCheckOfTheWholeConversion) {
  ConversionSettings settings = DirectorySettings(report_);
  Key(kF4);
  Key(kF2);  // back from the check
  Key(kF2);  // out of the preview
  ShowPreview(console_, settings, {kFieldTable, 1}, ReportFileName(settings));
  const std::string check = console_.ScreenAtKey(1);
  EXPECT_EQ(RowOf(check, 9), "     Check of the conversion:");
  EXPECT_EQ(RowOf(check, 11), "        Lines read                          11");
  EXPECT_EQ(RowOf(check, 19), "        Written                              3");
  EXPECT_EQ(RowOf(check, 24), " {F2∙F4}Back {↑↓}Scroll {Pg↑↓}Page {Home∙End}Top∙Bot");
  EXPECT_TRUE(RowStarts(9, "    ....+...10"));  // the preview again
}

// F5 opens the format dialog of the field whose value holds the column cursor on a data line,
// else of the row the preview was opened for; what the dialog sets shows at once in the
// delimited line, and the row keeps it when the preview is left.
TEST_F(PreviewPage, F5OpensTheFormatOfTheFieldUnderTheCursorAndTheLineFollowsIt) {
  struct Case {
    const char* name;
    int column;                 // on line 8, the first data line
    std::string title;          // of the dialog opened
    std::vector<int> down;      // Down keys in the dialog before the Space keys
    int spaces;
    std::string written;        // the delimited line after the dialog
  };
  const std::string unchanged = "\"DIRECTORY OF  D:\\FP\",\"2-28-90\",\"FP\",\"EXE\",165232";
  const std::vector<Case> cases = {
      {"size: two implied decimals", 20, "Format of Field 4", std::vector<int>(4, kDown), 2,
       "\"DIRECTORY OF  D:\\FP\",\"2-28-90\",\"FP\",\"EXE\",1652.32"},
      {"date: month, day, year", 28, "Format of Field 1", std::vector<int>(6, kDown), 2,
       "\"DIRECTORY OF  D:\\FP\",1990-02-28,\"FP\",\"EXE\",165232"},
      {"name, left as it was", 3, "Format of Field 2", {}, 0, unchanged},
      {"no field there: the row the preview is for", 40, "Format of Field 3", {}, 0, unchanged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    ConversionSettings settings = DirectorySettings(report_);
    for (int i = 1; i < 8; ++i) Key(kDown);
    for (int i = 1; i < c.column; ++i) Key(kRight);
    Key(kF5);
    // The dialog is up when the key after F5 is read.
    const size_t dialog_key = 7 + static_cast<size_t>(c.column - 1) + 1;
    for (const int key : c.down) Key(key);
    Keys(std::string(static_cast<size_t>(c.spaces), ' '));
    Keys("\x1b");  // back to the preview
    const size_t preview_key = dialog_key + c.down.size() + static_cast<size_t>(c.spaces) + 1;
    Key(kF2);
    ShowPreview(console_, settings, {kFieldTable, 3}, ReportFileName(settings));
    EXPECT_NE(console_.ScreenAtKey(dialog_key).find(c.title), std::string::npos)
        << console_.ScreenAtKey(dialog_key);
    EXPECT_EQ(RowOf(console_.ScreenAtKey(preview_key), 22), c.written);
    EXPECT_EQ(console_.BeepCount(), 0);
    // The description keeps the format: the conversion writes the same line.
    MemorySource source(DirectoryListing());
    MemorySink sink;
    ConvertStream(settings, source, sink);
    EXPECT_EQ(sink.bytes().substr(0, sink.bytes().find('\r')), c.written);
  }
}

// The delimited line is the line the conversion writes with every row's format: a cut by a
// delimiter, the character a value ends at, a date order, implied decimals.
TEST_F(PreviewPage, TheDelimitedLineFollowsTheRowsFormats) {
  struct Case {
    const char* name;
    std::function<void(ConversionSettings&)> format;
    std::string written;
  };
  const std::vector<Case> cases = {
      {"none", [](ConversionSettings&) {},
       "\"DIRECTORY OF  D:\\FP\",\"2-28-90\",\"FP\",\"EXE\",165232"},
      {"the day, second piece by a dash", [](ConversionSettings& s) {
         RowFormat& f = s.FieldTable().Row(1).format;
         f.cut = CutMethod::kDelimited;
         f.cut_text = "-";
         s.FieldTable().Row(1).start = 2;
         s.FieldTable().Row(1).length = 1;
       },
       "\"DIRECTORY OF  D:\\FP\",\"28\",\"FP\",\"EXE\",165232"},
      {"group value ends at the colon, as printed", [](ConversionSettings& s) {
         s.GroupIdTable().Row(1).format.ends_at = ":";
         s.GroupIdTable().Row(1).format.group_case = GroupCase::kAsPrinted;
       },
       "\"Directory of  D\",\"2-28-90\",\"FP\",\"EXE\",165232"},
      {"size in hundredths", [](ConversionSettings& s) {
         s.FieldTable().Row(4).format.implied_decimals = 2;
       },
       "\"DIRECTORY OF  D:\\FP\",\"2-28-90\",\"FP\",\"EXE\",1652.32"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    ConversionSettings settings = DirectorySettings(report_);
    c.format(settings);
    for (int i = 1; i < 8; ++i) Key(kDown);
    Key(kF2);
    ShowPreview(console_, settings, {kFieldTable, 1}, ReportFileName(settings));
    EXPECT_EQ(console_.RowText(22), c.written);

    // The conversion writes the same line.
    MemorySource source(DirectoryListing());
    MemorySink sink;
    ConvertStream(settings, source, sink);
    EXPECT_EQ(sink.bytes().substr(0, sink.bytes().find('\r')), c.written);
  }
}

// F4 in the preview shows the check's findings of the rows' formats: decimal commas under a
// field that reads a point, with the hint to set a decimal comma in its format.
TEST_F(PreviewPage, F4ShowsTheFindingsOfTheRowsFormats) {
  const std::string ledger = files_.WriteReport(
      "Account 4711 Office supplies\r\n"
      "  03.02.2024  Paper          1.234,56\r\n"
      "  04.02.2024  Toner             90,00\r\n",
      "LEDGER.TXT");
  ConversionSettings settings = Settings()
                                    .Group("Account", 9, 4, kTypeCharacter)
                                    .Field(3, 10, kTypeCharacter)
                                    .Field(15, 12, kTypeCharacter)
                                    .Field(27, 11, kTypeNumeric);
  settings.input_file_name = ledger;
  Key(kF4);
  Key(kF2);  // back from the check
  Key(kF2);  // out of the preview
  ShowPreview(console_, settings, {kFieldTable, 3}, ReportFileName(settings));
  const std::string check = console_.ScreenAtKey(1);
  EXPECT_NE(check.find("Line        2: field 3 (N) holds a decimal comma: 1.234,56"),
            std::string::npos)
      << check;
  EXPECT_NE(check.find("try: a decimal comma in this field's format (F5)"), std::string::npos)
      << check;
}

// A report whose records span lines: one mark for each record's lines (the marker at its
// start, a bar down to a corner at its last line), "-" beside a line the record rules drop,
// the cursor line's place in its record on the information line, and under any line of a
// record the line the conversion writes for the whole record. The target field is marked on
// its line of each record only.
TEST_F(PreviewPage, ShowsARecordsLinesWithOneMarkAndTheRecordsLine) {
  const std::string statement = files_.WriteReport(
      "+ 1.00\r\n"
      "PAY Paper\r\n"
      "\r\n"
      "+ 12.50\r\n"
      "= total\r\n"
      "PAY Toner\r\n"
      "+ 3.00\r\n",
      "STATEMENT.TXT");
  ConversionSettings settings =
      Settings().Field(5, 10, kTypeCharacter).Field(3, 10, kTypeNumeric);
  settings.FieldTable().Row(2).format.record_line = 2;
  settings.records.start_text = "PAY";
  settings.records.continuation = ContinuationRule::kMarked;
  settings.records.continuation_text = "+";
  settings.input_file_name = statement;
  for (int i = 1; i < 4; ++i) Key(kDown);  // line 4, the second line of record 1
  Key(kF2);
  ShowPreview(console_, settings, {kFieldTable, 2}, ReportFileName(settings));
  EXPECT_TRUE(RowStarts(10, " - │+ 1.00"));
  EXPECT_TRUE(RowStarts(11, " ► │PAY Paper"));
  EXPECT_TRUE(RowStarts(12, " │ │"));
  EXPECT_TRUE(RowStarts(13, " └ │+ 12.50"));
  EXPECT_TRUE(RowStarts(14, " - │= total"));
  EXPECT_TRUE(RowStarts(15, " ► │PAY Toner"));
  EXPECT_TRUE(RowStarts(16, " └ │+ 3.00"));
  EXPECT_TRUE(RowStarts(21, " Line 4 of 7  Col 1  Line 2 of a record of 2")) << console_.RowText(21);
  EXPECT_EQ(console_.RowText(22), "\"Paper\",12.50");
  // Field 2 (columns 3 to 12) is marked on the records' second lines, not on their starts.
  EXPECT_TRUE(CellsColored(13, 7, 5, C(0), C(3)));
  EXPECT_FALSE(CellsColored(11, 7, 5, C(0), C(3)));
  EXPECT_EQ(console_.BeepCount(), 0);

  // F4 there: the records counted, and the lines the rules drop.
  Reset();
  Key(kF4);
  Key(kF2);  // back from the check
  Key(kF2);  // out of the preview
  ShowPreview(console_, settings, {kFieldTable, 2}, ReportFileName(settings));
  const std::string check = console_.ScreenAtKey(1);
  EXPECT_EQ(RowOf(check, 15), "        Written                              2") << check;
  EXPECT_EQ(RowOf(check, 17), "        Lines in records                     4") << check;
  EXPECT_EQ(RowOf(check, 19), "        Dropped by record rules              2") << check;
  EXPECT_EQ(RowOf(check, 20), "          not start or continued             1") << check;
  EXPECT_EQ(RowOf(check, 21), "          continuing no record               1") << check;
}

// A line longer than the preview keeps: shown cut with a mark, its class and delimited line
// those of its first part, and the lines after it read only once the cursor goes past it.
TEST_F(PreviewPage, ShowsAGiantLineCutAndReadsOnOnlyToGoPastIt) {
  const std::string detail = "03/02/91  nails 16d   12  ";
  std::string giant;
  while (giant.size() < 3 * platform::ReportReader::kKeptBytes) giant += detail;
  ConversionSettings settings = Settings().Exclude("late phrase").Field(1, 8, kTypeCharacter);
  settings.input_file_name =
      files_.WriteReport(giant + "late phrase\r\nafter it\r\n", "GIANT.TXT");
  Keys({kDown, kF4, kF2, kF2});
  ShowPreview(console_, settings, {kFieldTable, 1}, ReportFileName(settings));
  const std::string opened = console_.ScreenAtKey(0);
  EXPECT_EQ(RowOf(opened, 10).rfind(" ► »03/02/91  ", 0), 0u) << RowOf(opened, 10);
  EXPECT_EQ(RowOf(opened, 11), "    Line 1 goes on past its first 1 MiB; Down reads on to its end");
  for (int row = 12; row <= 20; ++row) EXPECT_EQ(RowOf(opened, row), "") << row;
  EXPECT_EQ(RowOf(opened, 21).substr(0, 31), " Line 1  Col 1  Data line (cut)");
  EXPECT_EQ(RowOf(opened, 22), "\"03/02/91\"");
  // Down reads on: the line after it is there, its rule bar plain.
  const std::string below = console_.ScreenAtKey(1);
  EXPECT_EQ(RowOf(below, 10).rfind(" ► »03/02/91  ", 0), 0u) << RowOf(below, 10);
  EXPECT_EQ(RowOf(below, 11), " ► │after it");
  EXPECT_EQ(RowOf(below, 12), "");
  EXPECT_EQ(RowOf(below, 21).substr(0, 30), " Line 2 of 2  Col 1  Data line");
  EXPECT_EQ(RowOf(below, 22), "\"after it\"");
  // The check reads the whole line: its phrase drops it.
  const std::string check = console_.ScreenAtKey(2);
  EXPECT_EQ(RowOf(check, 11), "        Lines read                           2");
  EXPECT_EQ(RowOf(check, 13), "        Excluded                             1");
  EXPECT_EQ(RowOf(check, 14), "           1. late phrase                    1");
}

TEST_F(PreviewPage, AReportThatCantBeOpenedIsRefusedWithABeep) {
  ConversionSettings settings = DirectorySettings(files_.PathOf("missing.txt"));
  ShowPreview(console_, settings, {kFieldTable, 1}, ReportFileName(settings));
  EXPECT_EQ(console_.BeepCount(), 1);
  EXPECT_EQ(settings, DirectorySettings(files_.PathOf("missing.txt")));
}

}  // namespace
}  // namespace colsift::testing
