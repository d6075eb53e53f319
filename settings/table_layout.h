#pragma once

#include <array>
#include <string>
#include <string_view>

#include "settings/conversion_settings.h"
#include "settings/field_format.h"

namespace colsift {

// The fixed screen constants of one table of the table editor. The row format is also the
// row format of the parameter listing.
struct TableLayout {
  // A window shows 10 table rows below its heading on screen row 9; window 1 lies 40 columns
  // to the right of window 0.
  static constexpr int kRowsPerWindow = 10;
  static constexpr int kWindowSpacing = 40;
  static constexpr int kHeadingScreenRow = 9;

  std::string_view heading;
  std::string_view row_format;        // number, text, start, length, type letter
  std::string_view text_cell_format;  // the text cell alone
  int text_width;
  int windows;                      // 1 or 2
  std::array<int, 2> left_columns;  // by window; 0 for a window the table doesn't have
  int rows_shifted;                 // rows moved by Insert and Delete (R); also rows in use
  std::array<int, 4> cell_columns;  // text, start, length, type, in window 0
  std::array<int, 4> cell_widths;

  // Screen column of `cell` (0 to 3) in `window` (0 or 1).
  constexpr int CellColumn(int window, int cell) const {
    return cell_columns.at(static_cast<size_t>(cell)) + kWindowSpacing * window;
  }
  // Window (0 or 1) and screen row (10 to 19) of table row `n` (1 to 20).
  static constexpr int WindowOfRow(int n) { return (n - 1) / kRowsPerWindow; }
  static constexpr int ScreenRowOfRow(int n) {
    return kHeadingScreenRow + n - kRowsPerWindow * WindowOfRow(n);
  }
};

inline constexpr std::array<TableLayout, 2> kTableLayouts = {{
    {"No. Group_Id_Sequence      Start  Length  Type",
     "##. \\                    \\  ###    ###      ! ", "\\                    \\",
     kTextWidth[kGroupIdTable], 1, {19, 0}, kRowsInUse[kGroupIdTable], {23, 47, 54, 63},
     {22, 3, 3, 1}},
    {"Fld Description  Start  Length  Type", "##. \\          \\  ###    ###      ! ",
     "\\          \\", kTextWidth[kFieldTable], 2, {3, 43}, kRowsInUse[kFieldTable],
     {7, 21, 28, 37}, {12, 3, 3, 1}},
}};

// The layout of table `table` (kGroupIdTable or kFieldTable).
inline const TableLayout& LayoutOfTable(int table) {
  return kTableLayouts.at(static_cast<size_t>(table));
}

// Table row `n` of a table through its row format: the number, the text cut or filled to the
// text width, start and length right-aligned in three positions, the type letter
// (RowTypeLetter). Numbers too wide for their field are written by `number_formatter`; the
// default writes them in full with "%" in front, as the listing does.
std::string FormatTableRow(const TableLayout& layout, int n, const TableRow& row,
                           NumberFieldFormatter number_formatter = FormatNumberField);

}  // namespace colsift
