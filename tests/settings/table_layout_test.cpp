/*
 * Checks that table rows formatted by FormatTableRow line up with the screen columns given by
 * TableLayout. The first test draws a row into an 80-column line and reads the cells back through
 * CellColumn, so the format and the column numbers are held against each other. The others pin the
 * constants, the split of 20 rows into windows of ten, and the exact text of blank and overlong
 * rows.
 */
#include "settings/table_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "settings_builders.h"

namespace colsift {
namespace {

using testing::Row;

// The row drawn at its window's left column of an 80-column screen line.
std::string ScreenLine(const TableLayout& layout, int window, const std::string& row_text) {
  // Dots mark columns the row did not write, so a blank in a check must come from the row itself.
  // Screen columns count from 1, hence the - 1 for the string index.
  std::string line(80, '.');
  line.replace(static_cast<size_t>(layout.left_columns[static_cast<size_t>(window)] - 1),
               row_text.size(), row_text);
  return line;
}

// Takes a 1-based screen column, like CellColumn returns.
std::string At(const std::string& line, int column, int width) {
  return line.substr(static_cast<size_t>(column - 1), static_cast<size_t>(width));
}

TEST(TableLayout, RowFormatPutsEveryCellAtItsCellColumn) {
  for (int table : {kGroupIdTable, kFieldTable}) {
    const TableLayout& layout = LayoutOfTable(table);
    const std::string text(static_cast<size_t>(layout.text_width), 'T');
    for (int window = 0; window < layout.windows; ++window) {
      // Gives row 7 in the first window and 17 in the second, which covers one-digit and two-digit
      // numbers.
      const int n = 10 * window + 7;
      const std::string line =
          ScreenLine(layout, window, FormatTableRow(layout, n, Row(text, 123, -45, 2)));
      SCOPED_TRACE("table " + std::to_string(table) + " window " + std::to_string(window));
      EXPECT_EQ(At(line, layout.CellColumn(window, 0), layout.cell_widths[0] + 1), text + " ");
      // Starts one column early and reads five, so the blanks on both sides of the three-character
      // number are checked too.
      EXPECT_EQ(At(line, layout.CellColumn(window, 1) - 1, 5), " 123 ");
      EXPECT_EQ(At(line, layout.CellColumn(window, 2) - 1, 5), " -45 ");
      EXPECT_EQ(At(line, layout.CellColumn(window, 3) - 1, 3), " N ");
      // The row number and ". " take the four columns before the text, for example 43 to 46 when
      // the text starts at 47.
      EXPECT_EQ(At(line, layout.CellColumn(window, 0) - 4, 4), (n < 10 ? " " : "") + std::to_string(n) + ". ");
    }
  }
}

TEST(TableLayout, HoldsTheTablesScreenConstants) {
  const TableLayout& group = LayoutOfTable(kGroupIdTable);
  const TableLayout& field = LayoutOfTable(kFieldTable);
  EXPECT_EQ(group.heading, "No. Group_Id_Sequence      Start  Length  Type");
  EXPECT_EQ(field.heading, "Fld Description  Start  Length  Type");
  EXPECT_EQ(group.windows, 1);
  EXPECT_EQ(field.windows, 2);
  EXPECT_EQ(group.rows_shifted, 10);
  EXPECT_EQ(field.rows_shifted, 20);
  EXPECT_EQ(group.left_columns[0], 19);
  EXPECT_EQ(field.left_columns[1], 43);
  EXPECT_EQ(field.CellColumn(1, 0), 47);
  EXPECT_EQ(field.CellColumn(1, 3), 77);
  EXPECT_EQ(group.text_cell_format.size(), 22u);
  EXPECT_EQ(field.text_cell_format.size(), 12u);
  EXPECT_EQ(FormatFields(field.text_cell_format, {FieldValue("AB")}), "AB          ");
}

TEST(TableLayout, PlacesTableRowsInWindowsOfTen) {
  struct Case {
    int n, window, screen_row;
  };
  // Row 13 is the third row of the second window, and each window starts at screen row 10, so it
  // lands on 12.
  const Case cases[] = {{1, 0, 10}, {10, 0, 19}, {11, 1, 10}, {13, 1, 12}, {20, 1, 19}};
  for (const Case& c : cases) {
    EXPECT_EQ(TableLayout::WindowOfRow(c.n), c.window) << c.n;
    EXPECT_EQ(TableLayout::ScreenRowOfRow(c.n), c.screen_row) << c.n;
  }
}

TEST(FormatTableRow, BlankRowShowsZerosAndNoLetter) {
  EXPECT_EQ(FormatTableRow(LayoutOfTable(kFieldTable), 5, Row(" ", 0, 0, 0)),
            " 5. " + std::string(12, ' ') + "    0      0        ");
  // Type 9 shows no letter, just like type 0.
  EXPECT_EQ(FormatTableRow(LayoutOfTable(kGroupIdTable), 10, Row("", 0, 0, 9)),
            "10. " + std::string(22, ' ') + "    0      0        ");
}

TEST(FormatTableRow, CutsLongTextAndShiftsTooWideNumbers) {
  // Text is cut to 12 characters, but numbers are not cut. "%1000" and "%-100" each take five
  // columns instead of three, so the type letter ends up four columns further right.
  EXPECT_EQ(FormatTableRow(LayoutOfTable(kFieldTable), 1,
                           Row("ABCDEFGHIJKLMNOP", 1000, -100, 1)),
            " 1. ABCDEFGHIJKL  %1000    %-100      C ");
}

}  // namespace
}  // namespace colsift
