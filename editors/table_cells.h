#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "settings/conversion_settings.h"

namespace colsift {

// Cell numbers of a table row.
inline constexpr int kTextCell = 0;
inline constexpr int kStartCell = 1;
inline constexpr int kLengthCell = 2;
inline constexpr int kTypeCell = 3;

// Letters a to z become A to Z; nothing else changes.
std::string UpperCase(std::string_view text);

// `text` filled with blanks or cut to exactly `width` characters.
std::string FitToWidth(std::string_view text, int width);

// A number right-aligned in `width` columns. A value that needs more columns (a start or length
// read from a file written elsewhere) fills the field with "*", so the cells after it keep their
// columns.
std::string StarredNumberField(long value, int width);

// One table row as the table page shows it, from its row number on: the type letter ("D" for a
// date) and after it the row's format mark.
std::string ShownTableRow(int table, int row_number, const TableRow& row);

// The shown value of one cell of a row; the type cell shows "C", "N", "D" or a blank.
std::string CellText(int table, const TableRow& row, int cell);

// What the table page shows in the column after a row's type letter: "*" when the row has a
// format (F5), a blank when it has none.
std::string FormatMark(const TableRow& row);

// The date order a row takes when "D" is typed into its type cell: year, month, day, the order
// of ISO 8601 itself. The format dialog chooses another.
inline constexpr DateOrder kTypedDateOrder = DateOrder::kYmd;

// Reads a typed start or length: blanks around it, an optional sign, digits and at most one
// decimal point, rounded to the nearest whole number with halves going to the even neighbour.
// Gives nothing for any other text, for a result of 0 and for one outside -32768..32767.
std::optional<int16_t> ReadCellNumber(std::string_view typed);

// Stores the upper-cased text typed into a cell. Returns false, changing nothing, when the value
// is refused: a start or length that is no usable number, a type other than C, N or D. "D" is
// stored as type C with a date order (kTypedDateOrder unless the row is a date already); C and
// N clear the row's date order.
bool StoreCellValue(TableRow& row, int cell, std::string_view upper_text);

}  // namespace colsift
