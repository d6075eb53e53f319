#pragma once

#include <array>
#include <string_view>

#include "settings/conversion_settings.h"

namespace colsift {

// Where the table editor puts each table on the screen. A window holds 10 table rows below a
// heading on row 9; the field table has a second window 40 columns to the right.
struct TableGeometry {
  std::string_view heading;
  int text_width;
  int windows;
  int left_column;                // of window 0
  int rows;                       // rows shown, edited and shifted by Insert and Delete
  std::array<int, 4> cell_column;  // text, start, length, type, in window 0
  std::array<int, 4> cell_width;
};

inline constexpr int kWindowRows = 10;
inline constexpr int kWindowOffset = 40;  // columns from window 0 to window 1
inline constexpr int kHeadingRow = 9;

inline constexpr std::array<TableGeometry, 2> kTableGeometry = {{
    {"No. Group_Id_Sequence      Start  Length  Type", kTextWidth[kGroupIdTable], 1, 19,
     kRowsInUse[kGroupIdTable], {23, 47, 54, 63}, {22, 3, 3, 1}},
    {"Fld Description  Start  Length  Type", kTextWidth[kFieldTable], 2, 3,
     kRowsInUse[kFieldTable], {7, 21, 28, 37}, {12, 3, 3, 1}},
}};

inline const TableGeometry& GeometryOf(int table) {
  return kTableGeometry.at(static_cast<size_t>(table));
}

}  // namespace colsift
