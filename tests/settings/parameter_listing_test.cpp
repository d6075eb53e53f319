#include "settings/parameter_listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings_builders.h"
#include "tests/support/record_line_settings.h"

namespace colsift {
namespace {

using testing::Row;

std::string Spaces(size_t n) { return std::string(n, ' '); }

// A final CR LF ends the last line and does not start an empty one, so "a\r\n" gives one line.
std::vector<std::string> SplitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  size_t begin = 0;
  while (begin < text.size()) {
    const size_t end = text.find("\r\n", begin);
    if (end == std::string::npos) {
      // The mark makes an unfinished last line differ from the expected one: "a\r\nb" gives "a"
      // and "b<no CR LF>".
      lines.push_back(text.substr(begin) + "<no CR LF>");
      break;
    }
    lines.push_back(text.substr(begin, end - begin));
    begin = end + 2;
  }
  return lines;
}

// Ends every line with CR LF, the last one too, as the listing does.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The listing's lines around the sections, with the sections' rows given.
std::vector<std::string> Listing(const std::string& title, const std::vector<std::string>& phrases,
                                 const std::vector<std::string>& fields,
                                 const std::vector<std::string>& groups,
                                 const std::string& input, const std::string& output) {
  // Four lines here, 12 phrases, four heading lines, 20 fields, four heading lines, 10 groups and
  // four closing lines make 58.
  std::vector<std::string> lines = {title, " ", "     Exclusion Criteria:", " "};
  lines.insert(lines.end(), phrases.begin(), phrases.end());
  lines.insert(lines.end(), {" ", "     Field Definitions:", " ",
                             "        Fld  Description  Start  Length  Type"});
  lines.insert(lines.end(), fields.begin(), fields.end());
  lines.insert(lines.end(), {" ", "     Group Id Table:", " ",
                             "        No.  Id Sequence Text       Start  Length  Type"});
  lines.insert(lines.end(), groups.begin(), groups.end());
  lines.insert(lines.end(), {" ", " Input  Filename: " + input, " Output Filename: " + output, " "});
  return lines;
}

// Fills to two columns, so 9 becomes " 9" and 10 stays "10"; row numbers here stop at 20.
std::string Number(int n) { return (n < 10 ? " " : "") + std::to_string(n); }

std::string EmptyPhraseLine(int k) { return Spaces(10) + Number(k) + ".  " + Spaces(32); }
// Start and length print as 0, but type 0 prints a blank where C, N or D would stand, so the line
// still ends at its full width: 8 + 2 + 2 + 12 + 20 = 44 characters.
std::string EmptyFieldLine(int n) {
  return Spaces(8) + Number(n) + ". " + Spaces(12) + "    0      0        ";
}
// Same layout as a field line with a text column of 22 in place of 12, which gives 54 characters.
std::string EmptyGroupLine(int n) {
  return Spaces(8) + Number(n) + ". " + Spaces(22) + "    0      0        ";
}

void ExpectSameLines(const std::string& actual, const std::vector<std::string>& expected) {
  const std::vector<std::string> lines = SplitCrLf(actual);
  // Stops here when the counts differ, since the loop below uses one index for both lists. It
  // leaves this helper only, not the test that called it.
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
  // Comparing the whole text as well covers the line ends, which the split has taken away.
  EXPECT_EQ(actual, Joined(expected));
}

TEST(FormatParameterListing, DefaultSettingsStillGiveAll58Lines) {
  ConversionSettings settings;
  settings.parameter_file_name = "NEW.PAR";
  std::vector<std::string> phrases, fields, groups;
  for (int k = 1; k <= 12; ++k) phrases.push_back(EmptyPhraseLine(k));
  for (int n = 1; n <= 20; ++n) fields.push_back(EmptyFieldLine(n));
  for (int n = 1; n <= 10; ++n) groups.push_back(EmptyGroupLine(n));
  const auto expected =
      Listing("              Parameter File For NEW.PAR on 03-25-1989 at 18:48:05", phrases,
              fields, groups, "", "");
  // Checks the helper's own count first, so a wrong expectation is not mistaken for a wrong
  // listing.
  ASSERT_EQ(expected.size(), 58u);
  ExpectSameLines(FormatParameterListing(settings, "03-25-1989", "18:48:05"), expected);
  // Spot checks of the columns, independent of the helpers above.
  const auto lines = SplitCrLf(FormatParameterListing(settings, "03-25-1989", "18:48:05"));
  EXPECT_EQ(lines[4], "           1.                                  ");
  EXPECT_EQ(lines[20], "         1.                 0      0        ");
  EXPECT_EQ(lines[44].size(), 54u);
}

TEST(FormatParameterListing, WorkedExampleSettings) {
  ConversionSettings settings = testing::DirectoryListingSettings();
  std::vector<std::string> phrases = {
      "           1.  Volume                          ",
      "           2.  <DIR>                           ",
      "           3.  bytes free                      ",
  };
  for (int k = 4; k <= 12; ++k) phrases.push_back(EmptyPhraseLine(k));
  // Character type prints as C and numeric type as N. Names shorter than 12 are filled on the
  // right, so the numbers stay in line.
  std::vector<std::string> fields = {
      "         1. DATE           25      8      C ",
      "         2. NAME            2      8      C ",
      "         3. EXTENSION      11      3      C ",
      "         4. SIZE           15      8      N ",
  };
  for (int n = 5; n <= 20; ++n) fields.push_back(EmptyFieldLine(n));
  std::vector<std::string> groups = {
      "         1. DIRECTORY OF              3     19      C ",
  };
  for (int n = 2; n <= 10; ++n) groups.push_back(EmptyGroupLine(n));
  ExpectSameLines(
      FormatParameterListing(settings, "01-02-2024", "07:08:09"),
      Listing("              Parameter File For DIRLIST.PAR on 01-02-2024 at 07:08:09", phrases,
              fields, groups, "DIRLIST.TXT", "DIRLIST.CSV"));
}

TEST(FormatParameterListing, NumbersTooWideAreWrittenInFullAfterPercent) {
  ConversionSettings settings;
  // A number has three columns. 1000 and -100 need four characters, so each is written whole after
  // a percent sign and pushes the rest of its line to the right. Type 3 has no letter and prints a
  // blank.
  settings.FieldTable().Row(2) = Row("WIDE", 1000, -100, 3);
  // -99 and 999 are the widest values that still fit in three columns.
  settings.FieldTable().Row(3) = Row("NEG", -99, 999, 2);
  // The two ends of the 16-bit range, which give the longest numbers a row can hold.
  settings.GroupIdTable().Row(10) = Row("G", -32768, 32767, 1);
  const auto lines = SplitCrLf(FormatParameterListing(settings, "d", "t"));
  ASSERT_EQ(lines.size(), 58u);
  EXPECT_EQ(lines[21], "         2. WIDE          %1000    %-100        ");
  EXPECT_EQ(lines[22], "         3. NEG           -99    999      N ");
  EXPECT_EQ(lines[53], "        10. G                       %-32768    %32767      C ");
}

TEST(FormatParameterListing, ValuesAreWrittenAsHeld) {
  ConversionSettings settings;
  settings.parameter_file_name = std::string(70, 'P') + ".PAR";  // title runs past 80
  // The explicit length 3 keeps the zero byte, where a plain C string would end. The zero byte and
  // the blanks after it must reach the listing unchanged.
  settings.input_file_name = std::string("IN\0", 3) + "  ";
  settings.output_file_name = std::string(40, '\0');
  settings.exclusions.Phrase(1) = "  lead";  // not yet filled by the editor
  // The group id table has more rows than the ten that are listed, so this filled row must leave
  // the count at 58.
  settings.GroupIdTable().Row(11) = Row("NOT LISTED", 1, 1, 1);
  const auto lines = SplitCrLf(FormatParameterListing(settings, "12-31-1999", "23:59:59"));
  ASSERT_EQ(lines.size(), 58u);
  EXPECT_EQ(lines[0], "              Parameter File For " + std::string(70, 'P') +
                          ".PAR on 12-31-1999 at 23:59:59");
  // Leading blanks stay and the text is filled on the right to 32: 6 characters held plus 26
  // spaces.
  EXPECT_EQ(lines[4], "           1.    lead" + Spaces(26));
  EXPECT_EQ(lines[55], " Input  Filename: " + std::string("IN\0", 3) + "  ");
  EXPECT_EQ(lines[56], " Output Filename: " + std::string(40, '\0'));
  EXPECT_EQ(lines[54], " ");  // row 11 of the group id table is not listed
}

TEST(FormatParameterListing, RowFormatsFollowTheTablesOneLineARow) {
  ConversionSettings settings = testing::DirectoryListingSettings();
  // A reference into the settings, so the assignments below change what is listed.
  RowFormat& date = settings.FieldTable().Row(1).format;  // DATE, type C: a date now
  date.date = DateOrder::kMdy;
  // Printed in two digits, as "05".
  date.pivot_year = 5;
  RowFormat& size = settings.FieldTable().Row(4).format;
  size.cut = CutMethod::kDelimited;
  size.cut_text = ";";
  size.decimal = DecimalMark::kComma;
  size.implied_decimals = 2;
  size.signs = SignLetters::kBank;
  size.fill = FillRule::kNever;
  // Row 20 has no text, start or length, yet its format is listed: a field row need not be filled
  // in for its format to show.
  settings.FieldTable().Row(20).format.cut_short_on_purpose = true;
  settings.FieldTable().Row(20).format.fill = FillRule::kUpward;
  RowFormat& group = settings.GroupIdTable().Row(1).format;
  group.cut = CutMethod::kPattern;
  group.cut_text = "OF +(\\S+)";
  // One backslash, which the listing prints between quotes as it is, without doubling it.
  group.ends_at = "\\";
  group.group_case = GroupCase::kAsPrinted;
  settings.GroupIdTable().Row(2).format.cut = CutMethod::kWords;
  settings.GroupIdTable().Row(3).format.signs = SignLetters::kLedger;
  // Set after the sign letters but listed before them: the order of the parts within a line
  // belongs to the listing, not to the caller.
  settings.GroupIdTable().Row(3).format.ends_at = ":";

  const auto lines = SplitCrLf(FormatParameterListing(settings, "d", "t"));
  // Nine more lines: the heading, a blank, six rows that have formats and a closing blank. Fields
  // 2 and 3 keep their default formats and get no line.
  ASSERT_EQ(lines.size(), 58u + 9);
  EXPECT_EQ(lines[20], "         1. DATE           25      8      D ");
  EXPECT_EQ(lines[23], "         4. SIZE           15      8      N ");
  EXPECT_EQ(lines[54], " ");
  const std::vector<std::string> section(lines.begin() + 55, lines.begin() + 64);
  EXPECT_EQ(section, (std::vector<std::string>{
                         "     Row Formats:",
                         " ",
                         "        Field 1: date MDY  pivot 05",
                         "        Field 4: cut delimited \";\"  decimal \",\"  implied 2  signs bank "
                         "letters  fill never",
                         "        Field 20: fill up  cut short on purpose",
                         "        Group 1: cut pattern \"OF +(\\S+)\"  ends at \"\\\"  case as printed",
                         "        Group 2: cut words",
                         "        Group 3: ends at \":\"  signs ledger letters",
                         " ",
                     }));
  EXPECT_EQ(lines[64], " Input  Filename: DIRLIST.TXT");
}

// Settings that mean nothing for their row are not kept, so they are not listed either: a
// description holding only those lists as one without formats.
TEST(FormatParameterListing, OnlyFormatsTheFileKeepsAreListed) {
  ConversionSettings settings = testing::DirectoryListingSettings();
  // Taken before any format is changed, as the text that must come out again at the end.
  const std::string plain = FormatParameterListing(settings, "d", "t");
  settings.FieldTable().Row(4).format.date = DateOrder::kYmd;  // type N
  // The same value is listed for a group row in the test above; on a field row it adds nothing.
  settings.FieldTable().Row(2).format.group_case = GroupCase::kAsPrinted;
  // The other way round: a fill rule is listed for fields and adds nothing to a group row.
  settings.GroupIdTable().Row(1).format.fill = FillRule::kNever;
  // The same cut is listed on group row 2 in the test above; row 12 lies beyond the ten listed
  // rows.
  settings.GroupIdTable().Row(12).format.cut = CutMethod::kWords;  // not a row in use
  EXPECT_EQ(FormatParameterListing(settings, "d", "t"), plain);
}

TEST(FormatParameterListing, RecordsOverLinesFollowTheTablesBeforeTheRowFormats) {
  ConversionSettings settings = testing::DirectoryListingSettings();
  // Supplies what the expected lines show and this test does not set: both record texts, the limit
  // of 120 and the line choices of fields 1 and 3.
  testing::SetStatementRecords(settings);
  settings.FieldTable().Row(2).format.record_line = 3;
  settings.FieldTable().Row(4).format.line_choice = LineChoice::kJoinedFrom;
  // Shown in words, "a line feed", since the character itself would break the line of the listing;
  // the join of field 3 is shown in quotes.
  settings.FieldTable().Row(4).format.join = JoinKind::kLineFeed;
  settings.FieldTable().Row(4).format.fill = FillRule::kNever;

  const auto lines = SplitCrLf(FormatParameterListing(settings, "d", "t"));
  // Six lines for the records section, with its heading, a blank, three settings and a closing
  // blank, then seven for the row formats of four fields.
  ASSERT_EQ(lines.size(), 58u + 6 + 7);
  const std::vector<std::string> section(lines.begin() + 55, lines.begin() + 68);
  EXPECT_EQ(section, (std::vector<std::string>{
                         "     Records Over Lines:",
                         " ",
                         "        Record start: a line with \"^16,\"",
                         "        Continuation: a line with \"^88,\"",
                         "        Line limit: 120",
                         " ",
                         "     Row Formats:",
                         " ",
                         "        Field 1: the last line",
                         "        Field 2: line 3",
                         "        Field 3: lines 2 to the last joined by \" | \"",
                         "        Field 4: fill never  lines 1 to the last joined by a line feed",
                         " ",
                     }));
  EXPECT_EQ(lines[68], " Input  Filename: DIRLIST.TXT");
}

// Each layout says what starts and continues a record; settings that make no record over
// lines make no section.
TEST(FormatParameterListing, EachRecordLayoutIsListedAndOneLineARecordIsNot) {
  struct Case {
    RecordLines records;
    std::vector<std::string> lines;  // start, continuation, limit; none: no section
  };
  // Starts from default record settings, so a case names just what it changes. The first case
  // gives a start text alone and so shows the defaults: continuation by "no record start" and a
  // limit of 50.
  const auto with = [](auto set) {
    RecordLines r;
    set(r);
    return r;
  };
  const Case cases[] = {
      {with([](RecordLines& r) { r.start_text = ":61:"; }),
       {"        Record start: a line with \":61:\"",
        "        Continuation: a data line that is no record start", "        Line limit: 50"}},
      {with([](RecordLines& r) {
         r.start_text = ":61:";
         // Names the rule that the case above gets by default, so the wording is the same and only
         // the limit changes, from 50 to 4.
         r.continuation = ContinuationRule::kNotStart;
         r.line_limit = 4;
       }),
       {"        Record start: a line with \":61:\"",
        "        Continuation: a data line that is no record start", "        Line limit: 4"}},
      {with([](RecordLines& r) {
         // With no start text, a record start is described through the wrap mark instead: whatever
         // is not a continuation.
         r.continuation = ContinuationRule::kAfterWrapMark;
         r.wrap_mark = "+";
       }),
       {"        Record start: a data line that is no continuation",
        "        Continuation: the line after one that ends with \"+\"", "        Line limit: 50"}},
      {with([](RecordLines& r) { r.line_limit = 9; }), {}},
      {with([](RecordLines& r) { r.continuation = ContinuationRule::kMarked; }), {}},  // no text
  };
  for (const Case& c : cases) {
    ConversionSettings settings = testing::DirectoryListingSettings();
    const std::string plain = FormatParameterListing(settings, "d", "t");
    settings.records = c.records;
    const auto lines = SplitCrLf(FormatParameterListing(settings, "d", "t"));
    if (c.lines.empty()) {
      // A line limit alone, or marked continuation without a text, makes no record over lines, so
      // the listing must equal the plain one to the byte.
      EXPECT_EQ(FormatParameterListing(settings, "d", "t"), plain);
      continue;
    }
    ASSERT_EQ(lines.size(), 58u + 6);
    EXPECT_EQ(lines[55], "     Records Over Lines:");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 57, lines.begin() + 60), c.lines);
    EXPECT_EQ(lines[60], " ");
  }
}

}  // namespace
}  // namespace colsift
