/*
 * Drives the group id and field table pages with queued keys and checks the outcome on the virtual
 * console and in the settings. A test fills the rows it needs, queues its keys with a leaving key
 * last, then has the page drawn and edited; the edit call reads the queue and returns the key that
 * ended it. Afterwards the test compares stored rows, cell colours, the place of the highlight and
 * the number of beeps. Tests that loop over cases reset the console each time, because beeps and
 * recorded screens would otherwise add up.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "editors/pages.h"
#include "page_test_support.h"

namespace colsift {
namespace {

using testing::PageTest;

// Counts how often the text window is cleared, which only a redraw of the whole table does.
class TablePage : public PageTest {
 protected:
  // The keys must be queued before this call, ending with one that leaves the page, since the
  // editor reads them here. Drawing comes first because the editor works on a table that is
  // already on the screen.
  KeyResult Run(int table) {
    DrawTable(console_, settings_, table);
    return EditTable(console_, settings_, table);
  }
  ExtractTable& Table(int table) { return settings_.tables.at(static_cast<size_t>(table)); }
  // The one highlighted cell (yellow on black) of rows 10 to 19 as (row, first column); (0, 0)
  // when there is none.
  std::pair<int, int> HighlightedCell() const {
    // Scans row by row from the left, so the first lit position found is the left edge of the
    // highlighted cell.
    for (int row = 10; row <= 19; ++row) {
      for (int column = 1; column <= 80; ++column) {
        if (console_.ForegroundAt(row, column) == 14 && console_.BackgroundAt(row, column) == 0) {
          return {row, column};
        }
      }
    }
    return {0, 0};
  }
  // Counts lit stretches, not lit positions: a stretch is counted where a lit column follows an
  // unlit one or the screen edge. A highlighted text cell 12 columns wide therefore counts once,
  // and a cell left lit after a move raises the count to 2.
  int HighlightedCells() const {
    int cells = 0;
    for (int row = 10; row <= 19; ++row) {
      for (int column = 1; column <= 80; ++column) {
        const bool lit =
            console_.ForegroundAt(row, column) == 14 && console_.BackgroundAt(row, column) == 0;
        const bool lit_before = column > 1 && console_.ForegroundAt(row, column - 1) == 14 &&
                                console_.BackgroundAt(row, column - 1) == 0;
        if (lit && !lit_before) ++cells;
      }
    }
    return cells;
  }
  // Queues scan codes; Backspace, Tab, Enter and Esc are queued as their characters.
  void Script(const std::vector<int>& keys) {
    // These four keys arrive as single characters, while the others go through ExtendedKey; queued
    // the wrong way, a key would not be recognized as itself.
    for (int key : keys) {
      if (key == kEnter || key == kTab || key == kBackspace || key == kEsc) {
        Keys(std::string(1, static_cast<char>(key)));
      } else {
        Key(key);
      }
    }
  }

  ConversionSettings settings_;
};

TEST_F(TablePage, DrawsTheGroupIdTableInItsWindow) {
  Table(kGroupIdTable).Row(1) = {"DIRECTORY OF", 3, 19, kTypeCharacter};
  Table(kGroupIdTable).Row(10) = {"A TRIGGER OF TWENTY-TWO", 1000, -7, 9};
  // The table stores more rows than the page uses. Row 11 is filled to prove that drawing stops at
  // row 10, so screen row 20 must stay blank.
  Table(kGroupIdTable).Row(11) = {"NEVER SHOWN", 1, 1, 1};
  DrawTable(console_, settings_, kGroupIdTable);

  const std::string pad(18, ' ');
  EXPECT_EQ(Rows(9, 12), pad + "No. Group_Id_Sequence      Start  Length  Type\n" + pad +
                             " 1. DIRECTORY OF              3     19      C\n" + pad +
                             " 2.                           0      0\n" + pad +
                             " 3.                           0      0\n");
  EXPECT_EQ(console_.RowText(19), pad + "10. A TRIGGER OF TWENTY-TW  ***     -7");
  EXPECT_EQ(console_.RowText(20), "");
  // RowColors gives runs of foreground/background*length, which add up to the 80 columns: 18 + 46
  // + 16 here. The table's own window is thus columns 19 to 64.
  EXPECT_EQ(console_.RowColors(9), "7/1*18 14/3*46 7/1*16");
  for (int row = 10; row <= 19; ++row) {
    EXPECT_EQ(console_.RowColors(row), "7/1*18 1/7*46 7/1*16") << row;
  }
  EXPECT_EQ(console_.RowColors(24), "7/1*80");
}

// Rows 1 to 10 stand on the left and 11 to 20 on the right, so row n and row n + 10 share a screen
// line. The right window lies 40 columns further on: the text cell at column 7 on the left is at
// 47 on the right.
TEST_F(TablePage, DrawsTheFieldTableInTwoWindows) {
  Table(kFieldTable).Row(1) = {"DATE", 24, 8, kTypeCharacter};
  Table(kFieldTable).Row(11) = {"SIZE", 14, 9, kTypeNumeric};
  Table(kFieldTable).Row(20) = {"LAST", 999, -99, kTypeNone};
  DrawTable(console_, settings_, kFieldTable);

  EXPECT_EQ(console_.RowText(9),
            "  Fld Description  Start  Length  Type    Fld Description  Start  Length  Type");
  EXPECT_EQ(console_.RowText(10),
            "   1. DATE           24      8      C     11. SIZE           14      9      N");
  EXPECT_EQ(console_.RowText(19),
            "  10.                 0      0            20. LAST          999    -99");
  EXPECT_EQ(console_.RowColors(9), "7/1*2 14/3*36 7/1*4 14/3*36 7/1*2");
  EXPECT_EQ(console_.RowColors(15), "7/1*2 1/7*36 7/1*4 1/7*36 7/1*2");
}

// PgDn and PgUp both end the edit and come back as its result, so the caller can tell which way to
// page.
TEST_F(TablePage, LegendNamesTheKeysOfEachTable) {
  Key(kPgDn);
  EXPECT_EQ(Run(kGroupIdTable), kPgDn);
  EXPECT_EQ(console_.RowText(22),
            " │   {F1}=Help   {pg∙↑↓}   {Enter}=Next Item    {Esc}=Abort   {Ins∙Del}Line  │");
  EXPECT_EQ(console_.RowText(23), " │" + std::string(19, ' ') +
                                      "{Arrow∙↑↓→←}=Move   {Home∙End}=Top∙Bot" +
                                      std::string(18, ' ') + "│");
  EXPECT_EQ(console_.RowColors(21), "0/7*79 7/1*1");
  // Column 6 holds the opening brace, which keeps the legend's plain colour; the key name F1 after
  // it, in columns 7 and 8, is yellow.
  EXPECT_TRUE(CellsColored(22, 6, 1, 0, 7));
  EXPECT_TRUE(CellsColored(22, 7, 2, 14, 7));

  Reset();
  Key(kPgUp);
  EXPECT_EQ(Run(kFieldTable), kPgUp);
  EXPECT_EQ(console_.RowText(23),
            " │       {Tab}=Lft-Rte∙Window   {Arrow∙↑↓→←}=Move   {Home∙End}=Top∙Bot" +
                std::string(7, ' ') + "│");
  EXPECT_TRUE(CellsColored(23, 11, 3, 14, 7));
}

struct MoveCase {
  const char* name;
  int table;
  // Keys pressed after the page opens on row 1's text cell; the loop adds the PgDn that leaves.
  std::vector<int> keys;
  std::pair<int, int> cell;  // screen row and column of the highlighted cell
  int beeps;
};

// The cells start at columns 23, 47, 54 and 63 in the group table and at 7, 21, 28 and 37 in the
// left field window. Up and Down keep the column, while Home and End go to the text cell. For
// example, Up, Tab, Left, Enter on the field page goes from row 1 to row 20, to row 10, to row
// 10's type at (19, 37), and then to row 11's text at (10, 47).
TEST_F(TablePage, MovesTheCursorWithTheWrapAroundsOfBothTables) {
  const int g = kGroupIdTable;
  const int f = kFieldTable;
  const MoveCase cases[] = {
      {"starts on row 1 text", g, {}, {10, 23}, 0},
      {"enter walks the cells", g, {kEnter, kEnter}, {10, 54}, 0},
      {"enter from type goes to next row", g, {kLeft, kEnter}, {11, 23}, 0},
      {"group enter from type of row 10 goes to row 1", g, {kEnd, kLeft, kEnter}, {10, 23}, 0},
      {"right from type wraps in the row", g, {kLeft, kRight}, {10, 23}, 0},
      {"left from text wraps to type", g, {kDown, kLeft}, {11, 63}, 0},
      {"group up from row 1 wraps to 10", g, {kRight, kUp}, {19, 47}, 0},
      {"group down from row 10 wraps to 1", g, {kEnd, kDown}, {10, 23}, 0},
      {"group end", g, {kRight, kEnd}, {19, 23}, 0},
      {"home from any cell", g, {kDown, kRight, kRight, kHome}, {10, 23}, 0},
      {"group tab beeps and stays", g, {kRight, kTab}, {10, 47}, 1},
      {"field enter from row 10 type goes to row 11", f, {kUp, kTab, kLeft, kEnter}, {10, 47}, 0},
      {"field enter from row 20 type goes to row 1", f, {kUp, kLeft, kEnter}, {10, 7}, 0},
      {"field down from row 10 goes to row 11", f, {kUp, kTab, kRight, kDown}, {10, 61}, 0},
      {"field up from row 1 goes to row 20", f, {kRight, kRight, kUp}, {19, 68}, 0},
      {"field down from row 20 goes to row 1", f, {kEnd, kDown}, {10, 7}, 0},
      {"field end is row 20", f, {kLeft, kEnd}, {19, 47}, 0},
      {"tab to the right window", f, {kDown, kDown, kRight, kRight, kTab}, {12, 68}, 0},
      {"tab back to the left window", f, {kDown, kDown, kRight, kRight, kTab, kTab}, {12, 28}, 0},
      {"backspace on an empty cell beeps", f, {kRight, kBackspace}, {10, 21}, 1},
      {"other keys beep", f, {kBackspace, kF2, kF10}, {10, 7}, 3},
  };
  for (const MoveCase& c : cases) {
    Reset();
    Script(c.keys);
    Key(kPgDn);
    EXPECT_EQ(Run(c.table), kPgDn) << c.name;
    EXPECT_EQ(HighlightedCell(), c.cell) << c.name;
    EXPECT_EQ(HighlightedCells(), 1) << c.name;
    EXPECT_EQ(console_.BeepCount(), c.beeps) << c.name;
    // Moving must store nothing. Enter on an untouched cell counts as a move, so it may not write
    // an empty text or a zero.
    EXPECT_EQ(settings_, ConversionSettings()) << c.name;
  }
}

// An unfilled cell needs Enter, but a third character ends a number cell and a letter ends the
// type cell, so 2.5 and c carry no Enter. The length 2.5 is stored as 2, its even neighbour. The
// two bare Enters then pass over row 2's text and start, leaving them as they were, and n moves
// the cursor on to row 3, screen row 12.
TEST_F(TablePage, StoresTypedValuesAndMovesOn) {
  Table(kFieldTable).Row(1) = {"OLD", 5, 6, kTypeNone};
  Keys("date\r");  // text, upper-cased
  Keys("12\r");    // start
  Keys("2.5");     // length: three characters end the field by themselves
  Keys("c");       // type: one letter ends it at once
  Keys("\r");      // row 2 text untouched
  Keys("\r");
  Keys(" -3");  // row 2 length, negative
  Keys("n");
  Key(kPgDn);
  EXPECT_EQ(Run(kFieldTable), kPgDn);

  EXPECT_EQ(Table(kFieldTable).Row(1), (TableRow{"DATE", 12, 2, kTypeCharacter}));
  EXPECT_EQ(Table(kFieldTable).Row(2), (TableRow{"", 0, -3, kTypeNumeric}));
  EXPECT_EQ(HighlightedCell(), std::make_pair(12, 7));
  EXPECT_EQ(console_.RowText(10).substr(0, 38), "   1. DATE           12      2      C ");
  EXPECT_EQ(console_.RowText(11).substr(0, 38), "   2.                 0     -3      N ");
  EXPECT_EQ(console_.BeepCount(), 0);
}

TEST_F(TablePage, RefusesBadValuesWithABeepAndShowsTheOldValueAgain) {
  Table(kGroupIdTable).Row(1) = {"KEEP", 5, 7, kTypeCharacter};
  Key(kRight);
  // Four of these are ended by Enter; the last two fill the three columns and are judged at the
  // third character. Each refusal keeps the cursor in the start cell, so the next text lands there
  // too.
  for (const char* refused : {"0\r", "ab\r", "-\r", ".4\r", "1 2", "+-1"}) Keys(refused);
  Key(kRight);
  Keys("00\r");
  Key(kRight);
  Keys("x");
  Keys("1");
  Keys(" ");
  Key(kPgDn);
  EXPECT_EQ(Run(kGroupIdTable), kPgDn);

  // Six refusals in the start cell, one for 00 in the length cell and three in the type cell make
  // 10, one beep for each refused entry.
  EXPECT_EQ(console_.BeepCount(), 10);
  EXPECT_EQ(Table(kGroupIdTable).Row(1), (TableRow{"KEEP", 5, 7, kTypeCharacter}));
  EXPECT_EQ(HighlightedCell(), std::make_pair(10, 63));
  // The refused start shows its stored value, without highlight now.
  EXPECT_EQ(console_.RowText(10).substr(18), " 1. KEEP                      5      7      C");
  EXPECT_TRUE(CellsColored(10, 47, 3, 1, 7));
  EXPECT_TRUE(CellsColored(10, 63, 1, 14, 0));
}

TEST_F(TablePage, RefusedValueKeepsTheCursorInItsCell) {
  Table(kGroupIdTable).Row(1).start = 5;
  Key(kRight);
  Keys("0\r");
  Key(kPgDn);
  EXPECT_EQ(Run(kGroupIdTable), kPgDn);
  EXPECT_EQ(HighlightedCell(), std::make_pair(10, 47));
  // The substring from offset 46 is columns 47 to 49, the start cell, where the stored 5 has
  // replaced the typed 0.
  EXPECT_EQ(console_.RowText(10).substr(46, 3), "  5");
  EXPECT_EQ(console_.BeepCount(), 1);
}

TEST_F(TablePage, TypeCellTakesLowerCaseLettersAtOnce) {
  // Left from the text cell wraps to the type cell of the same row, the shortest way there.
  Key(kLeft);
  Keys("c");  // row 1 type; the cursor goes on to row 2's text cell
  Key(kLeft);
  Keys("n");
  Key(kPgDn);
  EXPECT_EQ(Run(kFieldTable), kPgDn);
  EXPECT_EQ(Table(kFieldTable).Row(1).type, kTypeCharacter);
  EXPECT_EQ(Table(kFieldTable).Row(2).type, kTypeNumeric);
  EXPECT_EQ(HighlightedCell(), std::make_pair(12, 7));
  EXPECT_EQ(console_.CharAt(10, 37), 'C');
  EXPECT_EQ(console_.CharAt(11, 37), 'N');
}

// The length and type cells end by themselves once full of typed keys; filled by a paste they
// wait for Enter, so the cursor stays where the paste went.
TEST_F(TablePage, APasteFillsACellWithoutMovingOn) {
  // A pasted text is queued as a single key, unlike Keys, which queues typed characters; that
  // difference lets the editor tell a filling paste from typing.
  console_.QueueKey(PastedKey("date"));
  Keys("\r");
  console_.QueueKey(PastedKey("12"));
  Keys("\r");
  console_.QueueKey(PastedKey("2.5"));
  Keys("x");  // the full cell refuses a typed key
  Keys("\r");
  console_.QueueKey(PastedKey("c"));
  Key(kPgDn);  // not the page's key while the cell holds text
  Keys("\r");
  Key(kPgDn);
  EXPECT_EQ(Run(kFieldTable), kPgDn);

  EXPECT_EQ(Table(kFieldTable).Row(1), (TableRow{"DATE", 12, 2, kTypeCharacter}));
  EXPECT_EQ(HighlightedCell(), std::make_pair(11, 7));
  EXPECT_EQ(console_.BeepCount(), 1);
  // An empty queue proves that the first PgDn was swallowed by the cell. Had it left the page, the
  // Enter and the second PgDn would still be waiting. The one beep belongs to the refused x, so
  // the swallowed PgDn makes no sound.
  EXPECT_EQ(console_.KeysLeft(), 0u);
}

TEST_F(TablePage, APasteIntoATypeCellIsCutAndWaitsForEnter) {
  Key(kLeft);
  console_.QueueKey(PastedKey("nc"));  // one letter fits
  Keys("\r");
  Key(kPgDn);
  EXPECT_EQ(Run(kFieldTable), kPgDn);
  EXPECT_EQ(Table(kFieldTable).Row(1).type, kTypeNumeric);
  // Had the full cell ended by itself, Enter would have moved on from row 2's text to its start at
  // column 21. Column 7 shows that Enter was what ended the type cell.
  EXPECT_EQ(HighlightedCell(), std::make_pair(11, 7));
  EXPECT_EQ(console_.BeepCount(), 1);
}

// Field rows named after their numbers, so shifts show in the texts.
void NumberRows(ExtractTable& table, int rows) {
  // Whole rows are assigned, which also puts their formats back to the default, so a test that
  // needs a format must set it after this call.
  for (int n = 1; n <= rows; ++n) {
    table.Row(n) = {"ROW" + std::to_string(n), static_cast<int16_t>(n), static_cast<int16_t>(n),
                    kTypeCharacter};
  }
}

TEST_F(TablePage, DeleteMovesTheRowsBelowUpAndBlanksTheLast) {
  NumberRows(Table(kFieldTable), 20);
  // Four Downs reach row 5, and Right puts the cursor in its start cell. The shift has to cross
  // the windows: row 10 on the left takes over row 11 from the right.
  Keys({kDown, kDown, kDown, kDown, kRight, kDel});
  Key(kPgDn);
  EXPECT_EQ(Run(kFieldTable), kPgDn);

  const ExtractTable& rows = Table(kFieldTable);
  EXPECT_EQ(rows.Row(4).text, "ROW4");
  for (int n = 5; n <= 19; ++n) EXPECT_EQ(rows.Row(n).text, "ROW" + std::to_string(n + 1));
  // A blanked row holds a text of one blank, not an empty one, so a comparison with an empty text
  // would fail here.
  EXPECT_EQ(rows.Row(20), (TableRow{" ", 0, 0, kTypeNone}));
  EXPECT_EQ(console_.RowText(14).substr(0, 38), "   5. ROW6            6      6      C ");
  EXPECT_EQ(console_.RowText(19).substr(40), "  20.                 0      0");
  // The cursor stays on the same cell, which now shows row 6's start.
  EXPECT_EQ(HighlightedCell(), std::make_pair(14, 21));
  EXPECT_NE(console_.RowText(22).find("{Ins∙Del}Line"), std::string::npos);
  EXPECT_EQ(console_.BeepCount(), 0);
}

TEST_F(TablePage, InsertOpensABlankRowAndLosesTheLastRowsNumbers) {
  NumberRows(Table(kGroupIdTable), 9);
  // Only the text decides whether the last row may be pushed out. Its numbers 4 and 4 and its type
  // do not protect it and are lost when ROW9 moves in.
  Table(kGroupIdTable).Row(10) = {"   ", 4, 4, kTypeNumeric};  // blank text: insert allowed
  Table(kGroupIdTable).Row(11) = {"BEYOND", 11, 11, 1};
  Keys({kDown, kDown, kIns});
  Key(kPgDn);
  EXPECT_EQ(Run(kGroupIdTable), kPgDn);

  const ExtractTable& rows = Table(kGroupIdTable);
  EXPECT_EQ(rows.Row(2).text, "ROW2");
  EXPECT_EQ(rows.Row(3), (TableRow{" ", 0, 0, kTypeNone}));
  for (int n = 4; n <= 10; ++n) EXPECT_EQ(rows.Row(n).text, "ROW" + std::to_string(n - 1));
  EXPECT_EQ(rows.Row(11), (TableRow{"BEYOND", 11, 11, 1}));  // outside the rows in use
  EXPECT_EQ(console_.RowText(12).substr(18), " 3.                           0      0");
  EXPECT_EQ(HighlightedCell(), std::make_pair(12, 23));
  EXPECT_EQ(console_.BeepCount(), 0);
}

// Row 20 has a text, so an insert would lose it and is refused. The draw and the edit are called
// separately here, not through Run, because the scribble has to go on the screen between them.
TEST_F(TablePage, RefusedInsertBeepsChangesNothingAndStillRedraws) {
  NumberRows(Table(kFieldTable), 20);
  const ConversionSettings before = settings_;
  Key(kIns);
  Key(kPgDn);
  DrawTable(console_, settings_, kFieldTable);
  console_.MoveCursor(15, 1);
  console_.WriteText("SCRIBBLE");  // only a redraw of the table wipes this out
  EXPECT_EQ(EditTable(console_, settings_, kFieldTable), kPgDn);

  EXPECT_EQ(settings_, before);
  EXPECT_EQ(console_.BeepCount(), 1);
  EXPECT_EQ(console_.RowText(15).substr(0, 10), "   6. ROW6");
  EXPECT_NE(console_.RowText(22).find("{F1}=Help"), std::string::npos);
  EXPECT_EQ(HighlightedCell(), std::make_pair(10, 7));
}

// A row's format is part of the row: Insert and Delete move it with the row, and a damaged
// format read from the parameter file goes on naming the row it belongs to.
TEST_F(TablePage, InsertAndDeleteMoveEachRowsFormatWithIt) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    int comma_row;      // where field row 3's format is afterwards, 0 when gone
    int damaged_row;    // where the damage of field row 5 is, 0 when gone
  };
  // With Down then Ins the cursor is on row 2, so row 3 moves to 4 and the damage on row 5 moves
  // to 6. With four Downs and Del the damaged row itself goes, and its damage record with it,
  // while row 3 stays.
  const Case cases[] = {
      {"insert above", {kDown, kIns}, 4, 6},
      {"insert on the row", {kDown, kDown, kIns}, 4, 6},
      {"insert below", {kDown, kDown, kDown, kIns}, 3, 6},
      {"insert below both", {kDown, kDown, kDown, kDown, kDown, kIns}, 3, 5},
      {"delete above", {kDel}, 2, 4},
      {"delete the row", {kDown, kDown, kDel}, 0, 4},
      {"delete the damaged row", {kDown, kDown, kDown, kDown, kDel}, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    settings_ = ConversionSettings();
    // Row 20 is left without a text, since a full table would refuse the inserts.
    NumberRows(Table(kFieldTable), 19);
    Table(kFieldTable).Row(3).format.decimal = DecimalMark::kComma;
    settings_.damaged_format = FormatError{kFieldTable, 5, "fill", "X"};
    Script(c.keys);
    Key(kPgDn);
    EXPECT_EQ(Run(kFieldTable), kPgDn);
    for (int n = 1; n <= kFieldRows; ++n) {
      // Checking each row, not just the expected one, also catches a format that was copied along
      // but left behind on its old row.
      EXPECT_EQ(Table(kFieldTable).Row(n).format.decimal,
                n == c.comma_row ? DecimalMark::kComma : DecimalMark::kPoint)
          << "row " << n;
    }
    if (c.comma_row != 0) {
      EXPECT_EQ(Table(kFieldTable).Row(c.comma_row).text, "ROW3");
      // The mark stands in column 38, right after the type letter. Table row n is on screen row 9
      // + n, which holds here because the expected rows are in the left window.
      EXPECT_EQ(console_.CharAt(9 + c.comma_row, 38), '*');
    }
    EXPECT_EQ(settings_.damaged_format.has_value(), c.damaged_row != 0);
    if (c.damaged_row != 0) {
      EXPECT_EQ(settings_.damaged_format->row, c.damaged_row);
    }
  }
  // A damage in the other table stays where it is.
  Reset();
  // The insert on field row 1 would push a damage on row 2 down to 3 if the table number in the
  // record were not compared first.
  settings_ = ConversionSettings();
  settings_.damaged_format = FormatError{kGroupIdTable, 2, "case", "X"};
  Key(kIns);
  Key(kPgDn);
  EXPECT_EQ(Run(kFieldTable), kPgDn);
  EXPECT_EQ(settings_.damaged_format->row, 2);
}

TEST_F(TablePage, TypeDIsTakenInTheTypeCell) {
  // Starting from a number shows that D changes both the type, which becomes character, and the
  // format, whose new date order brings the mark in column 38.
  Table(kFieldTable).Row(1) = {"WHEN", 1, 8, kTypeNumeric};
  Key(kLeft);
  Keys("d");
  Key(kPgDn);
  EXPECT_EQ(Run(kFieldTable), kPgDn);
  EXPECT_TRUE(Table(kFieldTable).Row(1).IsDate());
  EXPECT_EQ(console_.CharAt(10, 37), 'D');
  EXPECT_EQ(console_.CharAt(10, 38), '*');
  EXPECT_EQ(console_.BeepCount(), 0);
}

// Nothing lies below the last row to move up, and an insert there has nowhere to push it, so both
// keys end with the same blank row. Row 9 must not be drawn into the shift.
TEST_F(TablePage, InsertAndDeleteOnTheLastRowBlankIt) {
  for (int key : {kIns, kDel}) {
    Reset();
    settings_ = ConversionSettings();
    Table(kGroupIdTable).Row(9) = {"NINE", 9, 9, 1};
    Table(kGroupIdTable).Row(10) = {" ", 10, 10, 2};
    Keys({kEnd, kRight, key});
    Key(kPgDn);
    EXPECT_EQ(Run(kGroupIdTable), kPgDn);
    EXPECT_EQ(Table(kGroupIdTable).Row(9), (TableRow{"NINE", 9, 9, 1})) << key;
    EXPECT_EQ(Table(kGroupIdTable).Row(10), (TableRow{" ", 0, 0, kTypeNone})) << key;
    EXPECT_EQ(HighlightedCell(), std::make_pair(19, 47)) << key;
  }
}

TEST_F(TablePage, HelpShowsTheTablesOwnPageAndRestartsOnRowOne) {
  struct HelpCase {
    int table;
    const char* first_line;
  };
  const HelpCase cases[] = {
      {kGroupIdTable, "          You may declare up to 10 group id's to prefix to each line"},
      {kFieldTable, "          You may declare up to 20 fields per line of inputted text."},
  };
  for (const HelpCase& c : cases) {
    Reset();
    // Counted from 0, the second F1 is key 4. The screen recorded when it was read is therefore
    // the help page, which is gone again by the end of the run.
    Keys({kDown, kDown, kRight, kF1, kF1});  // the second F1 only leaves the help page
    Key(kPgDn);
    EXPECT_EQ(Run(c.table), kPgDn);
    EXPECT_EQ(testing::RowOf(console_.ScreenAtKey(4), 10), c.first_line);
    EXPECT_EQ(HighlightedCell(),
              (c.table == kFieldTable ? std::make_pair(10, 7) : std::make_pair(10, 23)));
    EXPECT_EQ(console_.RowText(9).substr(0, 5), c.table == kFieldTable ? "  Fld" : "     ");
    EXPECT_NE(console_.RowText(22).find("{F1}=Help"), std::string::npos);
    EXPECT_EQ(console_.BeepCount(), 0);
  }
}

TEST_F(TablePage, EscReturnsAtOnceWithTheEditsMadeSoFar) {
  // The name is stored by its Enter, before Esc is read, so leaving with Esc does not take it
  // back.
  Keys("name\r");
  Keys("\x1b");
  EXPECT_EQ(Run(kGroupIdTable), kEsc);
  EXPECT_EQ(Table(kGroupIdTable).Row(1).text, "NAME");
  EXPECT_EQ(console_.KeysLeft(), 0u);
}

TEST_F(TablePage, MonochromeFoldsEveryColourThroughTheMap) {
  // The map is shared state and has to be changed before drawing, because colours are folded as
  // they are written to the screen. Turning it back before the checks does not alter the cells
  // already drawn.
  BuildColorMap(0);
  Key(kPgDn);
  EXPECT_EQ(Run(kFieldTable), kPgDn);
  BuildColorMap(1);
  EXPECT_EQ(console_.RowColors(9), "7/0*2 15/0*36 7/0*4 15/0*36 7/0*2");
  // Yellow on black becomes 15 on 0 in this map, so the highlight helpers, which look for 14 on 0,
  // cannot find it. The text cell's 12 columns, 7 to 18, are checked directly, then the 20 unlit
  // ones up to column 38.
  EXPECT_TRUE(CellsColored(10, 7, 12, 15, 0));
  EXPECT_TRUE(CellsColored(10, 19, 20, 0, 7));
}

}  // namespace
}  // namespace colsift
