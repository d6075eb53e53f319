// The format dialog of a table row on the virtual console: alone, and opened with F5 from the
// table pages.
#include "editors/format_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/pages.h"
#include "editors/table_cells.h"
#include "dialog_test_support.h"
#include "tests/support/record_line_settings.h"

// The formats below name only the settings they change; the others keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace colsift {
namespace {

using testing::CellOf;
using testing::CellsText;
using testing::DialogTest;
using testing::FirstDifference;
using Layout = FormatDialogLayout;

const std::string kDownKey = ExtendedKey(kDown);
const std::string kUpKey = ExtendedKey(kUp);
const std::string kHomeKey = ExtendedKey(kHome);
const std::string kEndKey = ExtendedKey(kEnd);
const std::string kDelKey = ExtendedKey(kDel);

// `n` presses of Down.
std::vector<std::string> Downs(int n) { return std::vector<std::string>(static_cast<size_t>(n), kDownKey); }

std::vector<std::string> Then(std::vector<std::string> keys, const std::vector<std::string>& more) {
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

class FormatDialog : public DialogTest {
 protected:
  // Runs the dialog of `row` of `table` over `keys` and a last Esc.
  bool Run(int table, int row, const std::vector<std::string>& keys,
           const SampleLine& sample = std::nullopt) {
    for (const std::string& key : keys) console_.QueueKey(key);
    Keys("\x1b");
    return EditRowFormat(console_, settings_, table, row, sample);
  }
  TableRow& Row(int table, int row) { return settings_.tables.at(static_cast<size_t>(table)).Row(row); }
  // Setting line `line` from its label on, as the dialog showed it when Esc was read.
  std::string LineAtEsc(int line) const {
    return CellsText(CellsAtEsc(), Layout::kFirstLineRow + line, Layout::kLabelColumn,
                     Layout::kRight - 1);
  }
  // The setting line carrying the marker when Esc was read; -1 when none or several do.
  int MarkedLine() const {
    return testing::MarkedLineOf(CellsAtEsc(), Layout::kFirstLineRow, Layout::kLineCount,
                                 Layout::kMarkerColumn);
  }

  ConversionSettings settings_;
};

TEST_F(FormatDialog, ShowsEverySettingOfAFieldRowAndOfAGroupRow) {
  Row(kFieldTable, 3) = {"AMOUNT", 10, 9, kTypeNumeric};
  EXPECT_FALSE(Run(kFieldTable, 3, {}));
  const std::vector<std::string> field_lines = {
      "Cut by:               columns (Start, Length)",
      "Delimiter or pattern: (not for this cut)",
      "Ends at:              (none)",
      "Decimal mark (N):     . point: 1,234.56",
      "Implied decimals (N): 0",
      "Sign letters (N):     as the signs option",
      "Date order (type D):  none",
      "Pivot year (D):       70: 70-99 are 19xx, 00-69 20xx",
      "Fill blanks:          as the fill-down option",
      "Cut short on purpose: no",
  };
  for (int i = 0; i < Layout::kLineCount; ++i) {
    EXPECT_EQ(LineAtEsc(i).substr(0, field_lines[static_cast<size_t>(i)].size()),
              field_lines[static_cast<size_t>(i)]);
  }
  EXPECT_NE(RowAtEsc(Layout::kTitleRow).find("Format of Field 3"), std::string::npos);
  EXPECT_NE(RowAtEsc(Layout::kExampleRow).find("Example: no line of the report to show it on"),
            std::string::npos);
  EXPECT_NE(RowAtEsc(Layout::kLegendRow).find("{Del}Clear  {Esc}Return"), std::string::npos);
  EXPECT_EQ(MarkedLine(), 0);
  // Nothing overwrites the frame, on the setting lines nor on the example's.
  const ScreenSnapshot& cells = console_.CellsAtKey(0);
  for (int row = Layout::kTop + 1; row < Layout::kBottom; ++row) {
    EXPECT_EQ(CellOf(cells, row, Layout::kLeft + 1).code, 186) << "row " << row;
    EXPECT_EQ(CellOf(cells, row, Layout::kRight - 1).code, 186) << "row " << row;
  }
  EXPECT_EQ(Row(kFieldTable, 3), (TableRow{"AMOUNT", 10, 9, kTypeNumeric}));  // looking only

  Reset();
  EXPECT_FALSE(Run(kGroupIdTable, 2, {}));
  EXPECT_NE(RowAtEsc(Layout::kTitleRow).find("Format of Group Id Row 2"), std::string::npos);
  EXPECT_EQ(LineAtEsc(8).substr(0, 27), "Case:                 upper");
  EXPECT_EQ(console_.BeepCount(), 0);
}

TEST_F(FormatDialog, SpaceAndEnterCycleEachSettingAndDelPutsItBack) {
  struct Case {
    std::string name;
    int table;
    std::vector<std::string> keys;  // before Esc
    RowFormat expected;
    int marked;
  };
  const Case cases[] = {
      {"words", kFieldTable, {" "}, {.cut = CutMethod::kWords}, 0},
      {"cut back to columns after the four", kFieldTable, {" ", "\r", " ", "\r"}, {}, 0},
      {"decimal comma", kFieldTable, Then(Downs(3), {" "}), {.decimal = DecimalMark::kComma}, 3},
      {"decimal point again", kFieldTable, Then(Downs(3), {" ", "\r"}), {}, 3},
      {"implied decimals 2", kFieldTable, Then(Downs(4), {" ", " "}), {.implied_decimals = 2}, 4},
      {"implied decimals wrap after 9", kFieldTable, Then(Downs(4), std::vector<std::string>(10, " ")),
       {}, 4},
      {"bank letters", kFieldTable, Then(Downs(5), {" "}), {.signs = SignLetters::kBank}, 5},
      {"ledger letters", kFieldTable, Then(Downs(5), {" ", " "}), {.signs = SignLetters::kLedger},
       5},
      {"date MDY", kFieldTable, Then(Downs(6), {" ", " "}), {.date = DateOrder::kMdy}, 6},
      {"date DMY", kFieldTable, Then(Downs(6), {" ", " ", " "}), {.date = DateOrder::kDmy}, 6},
      {"fill never", kFieldTable, {kUpKey, kUpKey, " ", " "}, {.fill = FillRule::kNever}, 8},
      {"fill up", kFieldTable, {kUpKey, kUpKey, " ", " ", " "}, {.fill = FillRule::kUpward}, 8},
      {"case as printed", kGroupIdTable, {kUpKey, kUpKey, " "}, {.group_case = GroupCase::kAsPrinted},
       8},
      {"cut short on purpose", kFieldTable, {kEndKey, "\r"}, {.cut_short_on_purpose = true}, 9},
      {"Down from the last is the first", kFieldTable, {kEndKey, kDownKey, " "},
       {.cut = CutMethod::kWords}, 0},
      {"Home", kFieldTable, {kEndKey, kHomeKey, " "}, {.cut = CutMethod::kWords}, 0},
      {"Del puts a setting back", kFieldTable, Then(Downs(5), {" ", kDelKey, kUpKey, " ", " ", "\b"}),
       {}, 4},
      {"Del keeps the other settings", kFieldTable, Then(Downs(3), {" ", kDownKey, " ", kDelKey}),
       {.decimal = DecimalMark::kComma}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    settings_ = ConversionSettings();
    Row(c.table, 1) = {"ROW", 1, 5, kTypeNumeric};
    Run(c.table, 1, c.keys);
    EXPECT_EQ(Row(c.table, 1).format, c.expected);
    EXPECT_EQ(MarkedLine(), c.marked);
    EXPECT_EQ(console_.BeepCount(), 0);
    EXPECT_EQ(console_.KeysLeft(), 0u);
  }
  // The value shown follows at once.
  Reset();
  settings_ = ConversionSettings();
  Run(kFieldTable, 1, Then(Downs(3), {" "}));
  EXPECT_EQ(LineAtEsc(3).substr(0, 39), "Decimal mark (N):     , comma: 1.234,56");
}

TEST_F(FormatDialog, ADateOrderMakesTheRowTypeDAndNoneLeavesItText) {
  Row(kFieldTable, 2) = {"WHEN", 1, 8, kTypeNumeric};
  EXPECT_TRUE(Run(kFieldTable, 2, Then(Downs(6), {" "})));
  EXPECT_TRUE(Row(kFieldTable, 2).IsDate());
  EXPECT_EQ(Row(kFieldTable, 2).format.date, DateOrder::kYmd);
  Reset();
  EXPECT_TRUE(Run(kFieldTable, 2, Then(Downs(6), {kDelKey})));
  EXPECT_EQ(Row(kFieldTable, 2).type, kTypeCharacter);
  EXPECT_FALSE(Row(kFieldTable, 2).IsDate());
}

TEST_F(FormatDialog, TypedTextsAreTakenOnTheirLines) {
  struct Case {
    std::string name;
    CodePage page;
    std::vector<std::string> keys;  // before Esc
    RowFormat expected;
  };
  const Case cases[] = {
      {"a delimiter, taken at its one character", CodePage::kBytes, {" ", " ", kDownKey, ","},
       {.cut = CutMethod::kDelimited, .cut_text = ","}},
      {"a delimiter of a code page", CodePage::kCp1252, {" ", " ", kDownKey, "\x81"},
       {.cut = CutMethod::kDelimited, .cut_text = "\xFC"}},
      {"one character of Unicode", CodePage::kUnicode, {" ", " ", kDownKey, "\xE2\x94\x82"},
       {.cut = CutMethod::kDelimited, .cut_text = "\xE2\x94\x82"}},
      {"a pattern, taken by Enter, keeping its case", CodePage::kBytes,
       {" ", " ", " ", kDownKey, "(", "\\", "d", "+", ")", "/", "t", "c", "p", " ", "\r"},
       {.cut = CutMethod::kPattern, .cut_text = "(\\d+)/tcp"}},
      {"each cut keeps its own text", CodePage::kBytes,
       {" ", " ", kDownKey, ";", kUpKey, kUpKey, " ", kDownKey, "(", ".", ")", "\r", kUpKey, kUpKey, kDelKey, " ",
        " "},
       {.cut = CutMethod::kDelimited, .cut_text = ";"}},
      {"ends at", CodePage::kBytes, Then(Downs(2), {":"}), {.ends_at = ":"}},
      {"ends at cleared", CodePage::kBytes, Then(Downs(2), {":", kUpKey, kDelKey}), {}},
      {"pivot year", CodePage::kBytes, Then(Downs(7), {"5", "0"}), {.pivot_year = 50}},
      {"pivot year 00", CodePage::kBytes, Then(Downs(7), {"0", "0"}), {.pivot_year = 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    settings_ = ConversionSettings();
    settings_.options.code_page = c.page;
    Run(kFieldTable, 1, c.keys);
    EXPECT_EQ(Row(kFieldTable, 1).format, c.expected);
    EXPECT_EQ(console_.BeepCount(), 0);
    EXPECT_EQ(console_.KeysLeft(), 0u);
  }
  // The text is shown as its characters on its line, and a taken text moves on to the next.
  Reset();
  settings_ = ConversionSettings();
  settings_.options.code_page = CodePage::kCp1252;
  Run(kFieldTable, 1, {" ", " ", kDownKey, "\x81"});
  EXPECT_EQ(LineAtEsc(1).substr(0, 24), "Delimiter:            \u00FC");
  EXPECT_EQ(MarkedLine(), 2);
}

TEST_F(FormatDialog, TextsThatCantBeUsedAreRefusedWhereTheyAreTyped) {
  struct Case {
    std::string name;
    std::vector<std::string> keys;  // before Esc
    std::string message;
  };
  const Case cases[] = {
      {"a blank delimiter", {" ", " ", kDownKey, " "}, "A delimiter is one character, not a blank"},
      {"a blank pattern", {" ", " ", " ", kDownKey, " ", " ", "\r"}, "A pattern is not blank"},
      {"a blank ends at", Then(Downs(2), {" "}), "Ends at is a character, not a blank (Del: none)"},
      {"a pivot year of one digit", Then(Downs(7), {"5", "\r"}),
       "A pivot year is two digits, 00 to 99"},
      {"a pivot year of letters", Then(Downs(7), {"a", "b"}),
       "A pivot year is two digits, 00 to 99"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    settings_ = ConversionSettings();
    const RowFormat before = Row(kFieldTable, 1).format;
    for (const std::string& key : c.keys) console_.QueueKey(key);
    // The key after the refusal clears the message; columns again let Esc go.
    Run(kFieldTable, 1, {kHomeKey, kDelKey});
    EXPECT_EQ(console_.BeepCount(), 1);
    const std::string& refused = console_.ScreenAtKey(console_.KeysRead() - 3);
    EXPECT_NE(testing::RowOf(refused, Layout::kMessageRow).find(c.message), std::string::npos)
        << testing::RowOf(refused, Layout::kMessageRow);
    EXPECT_EQ(testing::RowOf(AtEsc(), Layout::kMessageRow).find(c.message), std::string::npos);
    // Nothing of the refused text is kept; a cut chosen before it is.
    EXPECT_EQ(Row(kFieldTable, 1).format.cut_text, before.cut_text);
    EXPECT_EQ(Row(kFieldTable, 1).format.ends_at, before.ends_at);
    EXPECT_EQ(Row(kFieldTable, 1).format.pivot_year, before.pivot_year);
  }
}

TEST_F(FormatDialog, EscWithACutThatLacksItsTextHoldsTheDialogOnThatLine) {
  // Delimited chosen, Esc refused and the marker on the delimiter's line; typed, Esc leaves.
  Keys("  \x1b,");
  EXPECT_TRUE(Run(kFieldTable, 1, {}));
  EXPECT_EQ(Row(kFieldTable, 1).format, (RowFormat{.cut = CutMethod::kDelimited, .cut_text = ","}));
  EXPECT_EQ(console_.BeepCount(), 1);
  EXPECT_NE(testing::RowOf(console_.ScreenAtKey(3), Layout::kMessageRow)
                .find("Type the delimiter, or choose another cut"),
            std::string::npos);
  // A pattern cut the same; choosing columns again lets it go.
  Reset();
  settings_ = ConversionSettings();
  Keys("   \x1b");
  Key(kUp);
  Keys(" ");
  EXPECT_FALSE(Run(kFieldTable, 1, {}));
  EXPECT_TRUE(Row(kFieldTable, 1).format.IsPlain());
  EXPECT_EQ(console_.BeepCount(), 1);
}

TEST_F(FormatDialog, OtherKeysBeepAndChangeNothing) {
  Keys("xY1\t");
  Keys({kF1, kF5, kPgDn, kLeft});
  Key(kDown);
  Keys(" ");  // the delimiter or pattern line of a cut by columns
  EXPECT_FALSE(Run(kFieldTable, 1, {}));
  EXPECT_EQ(console_.BeepCount(), 9);
  EXPECT_TRUE(Row(kFieldTable, 1).format.IsPlain());
}

TEST_F(FormatDialog, LeavingTheDialogOfADamagedRowMendsItsDamage) {
  settings_.damaged_format = FormatError{kFieldTable, 4, "fill", "X"};
  Run(kFieldTable, 3, {});
  EXPECT_TRUE(settings_.damaged_format.has_value());  // another row
  Run(kGroupIdTable, 4, {});
  EXPECT_TRUE(settings_.damaged_format.has_value());  // the other table
  Run(kFieldTable, 4, {});
  EXPECT_FALSE(settings_.damaged_format.has_value());
}

// With records over several lines a field row's dialog shows its record line, its join and
// the join text below the other settings, in a box three rows taller.
class FormatDialogOfRecords : public FormatDialog {
 protected:
  void SetUp() override {
    FormatDialog::SetUp();
    settings_.records.start_text = "^16,";
  }
  std::string RecordLineAtEsc(int line) const {
    return testing::TrailingBlanksTrimmed(CellsText(
        CellsAtEsc(), Layout::FirstLineRow(true) + line, Layout::kLabelColumn, Layout::kRight - 1));
  }
  // `n` presses of Space.
  static std::string Spaces(int n) { return std::string(static_cast<size_t>(n), ' '); }
};

TEST_F(FormatDialogOfRecords, AFieldRowShowsItsRecordLineAndJoinAndAGroupRowDoesNot) {
  console_.MoveCursor(6, 1);
  console_.WriteText("the title box's last row");
  console_.MoveCursor(8, 1);
  console_.WriteText("the window's edge");
  EXPECT_FALSE(Run(kFieldTable, 2, {}));
  EXPECT_EQ(RecordLineAtEsc(0).substr(0, 27), "Cut by:               colum");
  EXPECT_EQ(RecordLineAtEsc(10), "Record line:          line 1, the record's start");
  EXPECT_EQ(RecordLineAtEsc(11), "Joined by:            (for joined lines only)");
  EXPECT_EQ(RecordLineAtEsc(12), "Join text:            (for a join by a text)");
  const ScreenSnapshot& cells = console_.CellsAtKey(0);
  EXPECT_EQ(CellOf(cells, Layout::Top(true), Layout::kLeft + 1).code, 201);  // the frame's corner
  EXPECT_NE(RowAtEsc(Layout::TitleRow(true)).find("Format of Field 2"), std::string::npos);
  // The example follows the lines; the legend stays where it is without records, and the
  // title box above the text window is untouched.
  EXPECT_NE(RowAtEsc(Layout::ExampleRow(true)).find("Example: "), std::string::npos);
  EXPECT_EQ(Layout::ExampleRow(true), Layout::kLegendRow - 1);
  EXPECT_EQ(RowAtEsc(Layout::Top(true) - 1), "the title box's last row");
  EXPECT_EQ(RowAtEsc(8).find("edge"), std::string::npos);
  EXPECT_EQ(console_.RowText(6), "the title box's last row");  // and Esc put back the rest
  EXPECT_EQ(console_.RowText(8), "the window's edge");
  EXPECT_NE(RowAtEsc(Layout::kLegendRow).find("{Esc}Return"), std::string::npos);

  Reset();
  EXPECT_FALSE(Run(kGroupIdTable, 2, {}));
  EXPECT_NE(RowAtEsc(Layout::kTitleRow).find("Format of Group Id Row 2"), std::string::npos);
  EXPECT_EQ(LineAtEsc(8).substr(0, 27), "Case:                 upper");
  EXPECT_EQ(console_.BeepCount(), 0);

  // Without records a row that takes another line still shows it, so it can be put back.
  Reset();
  settings_.records = {};
  Row(kFieldTable, 3).format.line_choice = LineChoice::kLast;
  EXPECT_FALSE(Run(kFieldTable, 3, {}));
  EXPECT_EQ(RecordLineAtEsc(10), "Record line:          the record's last line");
}

TEST_F(FormatDialogOfRecords, SpaceStepsThroughTheLinesAndJoinsAndTextsAreTyped) {
  const auto line = [](auto... args) { return testing::RecordLineFormat(args...); };
  struct Case {
    const char* what;
    std::vector<std::string> keys;  // after the ten Downs to the record line
    RowFormat expected;
    std::string shown;  // the record line
  };
  const std::string down = kDownKey;
  const Case cases[] = {
      {"line 2", {Spaces(1)}, line(LineChoice::kLine, 2), "line 2"},
      {"line 9", {Spaces(8)}, line(LineChoice::kLine, 9), "line 9"},
      {"the last line", {Spaces(9)}, line(LineChoice::kLast, 1), "the record's last line"},
      {"lines 1 to the last", {Spaces(10)}, line(LineChoice::kJoinedFrom, 1),
       "lines 1 to the last, joined"},
      {"lines 9 to the last", {Spaces(18)}, line(LineChoice::kJoinedFrom, 9),
       "lines 9 to the last, joined"},
      {"round to line 1", {Spaces(19)}, RowFormat{}, "line 1, the record's start"},
      {"joined by nothing", {Spaces(11), down, " "},
       line(LineChoice::kJoinedFrom, 2, JoinKind::kNothing), "lines 2 to the last, joined"},
      {"joined by line feeds", {Spaces(11), down, "  "},
       line(LineChoice::kJoinedFrom, 2, JoinKind::kLineFeed), "lines 2 to the last, joined"},
      {"joined by a text with its blanks", {Spaces(10), down, "   ", down, " | \r"},
       line(LineChoice::kJoinedFrom, 1, JoinKind::kText, " | "), "lines 1 to the last, joined"},
      {"a text kept while another join is chosen", {Spaces(10), down, "   ", down, ", \r",
                                                    kUpKey, kUpKey, "    "},
       line(LineChoice::kJoinedFrom, 1, JoinKind::kText, ", "), "lines 1 to the last, joined"},
      {"Del puts the line back", {Spaces(12), kDelKey}, RowFormat{}, "line 1, the record's start"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    Row(kFieldTable, 1) = {"NAME", 1, 20, kTypeCharacter};
    Type(Downs(10));
    Type(c.keys);
    Keys("\x1b");
    EditRowFormat(console_, settings_, kFieldTable, 1, std::nullopt);
    EXPECT_EQ(Row(kFieldTable, 1).format, c.expected);
    EXPECT_EQ(RecordLineAtEsc(10), "Record line:          " + c.shown);
    EXPECT_EQ(console_.BeepCount(), 0);
    EXPECT_EQ(console_.KeysLeft(), 0u);
    // A row whose only setting is its record line has a format: the page marks it.
    EXPECT_EQ(FormatMark(Row(kFieldTable, 1)), c.expected.IsPlain() ? " " : "*");
  }
}

TEST_F(FormatDialogOfRecords, AJoinWantsJoinedLinesAndAJoinByATextWantsItsText) {
  // A join on line 1 alone is refused, and nothing changes.
  Type({Downs(11)});
  Keys(" ");
  Keys("\x1b");
  EXPECT_FALSE(EditRowFormat(console_, settings_, kFieldTable, 1, std::nullopt));
  EXPECT_EQ(console_.BeepCount(), 1);
  EXPECT_NE(testing::RowOf(console_.ScreenAtKey(console_.KeysRead() - 1), Layout::MessageRow(true))
                .find("A join is for lines taken together"),
            std::string::npos);

  // A join by a text without one holds Esc on the text's line until it is typed.
  Reset();
  Type(Downs(10));
  Type({Spaces(10), kDownKey, "   ", "\x1b", "/\r"});
  Keys("\x1b");
  EXPECT_TRUE(EditRowFormat(console_, settings_, kFieldTable, 1, std::nullopt));
  EXPECT_EQ(console_.BeepCount(), 1);
  EXPECT_EQ(Row(kFieldTable, 1).format.join, JoinKind::kText);
  EXPECT_EQ(Row(kFieldTable, 1).format.join_text, "/");
}

class FormatDialogOnTablePages : public FormatDialog {
 protected:
  // The table page with its cursor moved by `page_keys`, F5, `dialog_keys`, PgDn; row 25
  // holds a line of its own. Returns the index of F5 among the keys read.
  size_t RunPage(int table, const std::vector<std::string>& page_keys,
                 const std::vector<std::string>& dialog_keys) {
    Reset();
    console_.SetColors(14, 4);
    console_.MoveCursor(25, 1);
    console_.WriteText(" row 25 stays as it was");
    for (const std::string& key : page_keys) console_.QueueKey(key);
    Key(kF5);
    for (const std::string& key : dialog_keys) console_.QueueKey(key);
    Key(kPgDn);
    DrawTable(console_, settings_, table);
    EXPECT_EQ(EditTable(console_, settings_, table), kPgDn);
    EXPECT_EQ(console_.KeysLeft(), 0u);
    return page_keys.size();
  }
};

TEST_F(FormatDialogOnTablePages, EscPutsBackEveryCellAndTheMarkShowsAFormat) {
  struct Case {
    std::string name;
    int table;
    std::vector<std::string> page_keys;
    int row;      // the row they lead to
    int screen_row;
    int mark_column;  // after the row's type letter
  };
  const Case cases[] = {
      {"group id table", kGroupIdTable, {kDownKey, ExtendedKey(kRight)}, 2, 11, 64},
      {"field table, left window", kFieldTable, {kDownKey, kDownKey}, 3, 12, 38},
      {"field table, right window", kFieldTable, {ExtendedKey(kTab), kDownKey}, 12, 11, 78},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings_ = ConversionSettings();
    settings_.tables[static_cast<size_t>(c.table)].Row(c.row) = {"VALUE", 4, 6, kTypeNumeric};
    // Looked at, moved in, a setting switched there and back: the page as it was.
    for (const std::vector<std::string>& dialog :
         {std::vector<std::string>{"\x1b"}, {kDownKey, kDownKey, kUpKey, "\x1b"},
          Then(Downs(3), {" ", " ", "\x1b"})}) {
      const size_t f5 = RunPage(c.table, c.page_keys, dialog);
      EXPECT_EQ(FirstDifference(console_.CellsAtKey(f5),
                                console_.CellsAtKey(console_.KeysRead() - 1)),
                "");
      EXPECT_NE(testing::RowOf(console_.ScreenAtKey(f5 + 1), Layout::kTitleRow).find("Format of"),
                std::string::npos);  // the dialog was up in between
      EXPECT_EQ(console_.BeepCount(), 0);
    }
    EXPECT_TRUE(settings_.tables[static_cast<size_t>(c.table)].Row(c.row).format.IsPlain());
    EXPECT_EQ(console_.CharAt(c.screen_row, c.mark_column), ' ');
    // A decimal comma set: the same page but for the mark after the type letter.
    const size_t f5 = RunPage(c.table, c.page_keys, Then(Downs(3), {" ", "\x1b"}));
    EXPECT_EQ(settings_.tables[static_cast<size_t>(c.table)].Row(c.row).format,
              (RowFormat{.decimal = DecimalMark::kComma}));
    const ScreenSnapshot& after = console_.CellsAtKey(console_.KeysRead() - 1);
    EXPECT_EQ(FirstDifference(console_.CellsAtKey(f5), after, c.screen_row, c.mark_column,
                              c.mark_column),
              "");
    EXPECT_EQ(CellOf(after, c.screen_row, c.mark_column).code, '*');
    EXPECT_EQ(CellOf(after, c.screen_row, c.mark_column - 1).code, 'N');
    EXPECT_TRUE(CellsColored(after, c.screen_row, c.mark_column, 1, 1, 7));  // an entry's
    // Drawn again (the page's first drawing, after F1), the mark stands.
    Reset();
    DrawTable(console_, settings_, c.table);
    EXPECT_EQ(console_.CharAt(c.screen_row, c.mark_column), '*');
  }
}

TEST_F(FormatDialogOnTablePages, ADateOrderChosenShowsTypeD) {
  settings_.FieldTable().Row(1) = {"WHEN", 1, 8, kTypeCharacter};
  RunPage(kFieldTable, {}, Then(Downs(6), {" ", "\x1b"}));
  EXPECT_EQ(console_.RowText(10).substr(2, 36), " 1. WHEN            1      8      D*");
}

}  // namespace
}  // namespace colsift
