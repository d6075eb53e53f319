/*
 * Converts between the values stored in a table row and the text shown or typed in its cells.
 * CellText and ShownTableRow turn a row into text for the screen. StoreCellValue goes the other
 * way: it takes text that is already upper-cased, reads starts and lengths through ReadCellNumber,
 * and is the one function here that changes a row.
 */
#include "editors/table_cells.h"

#include <cstddef>

#include "text/text_trim.h"
#include "settings/field_format.h"
#include "settings/table_layout.h"
#include "settings/type_letter.h"

namespace colsift {
namespace {

// Compares directly because std::isdigit is undefined for a negative char, which a byte above 127
// can be.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

// `width` must not be negative: cast to size_t it would ask for a huge string.
std::string FitToWidth(std::string_view text, int width) {
  std::string fitted(text.substr(0, static_cast<size_t>(width)));
  fitted.resize(static_cast<size_t>(width), ' ');
  return fitted;
}

std::string StarredNumberField(long value, int width) {
  const auto columns = static_cast<size_t>(width);
  std::string field = FormatNumberField(value, width);
  return field.size() > columns ? std::string(columns, '*') : field;
}

std::string CellText(int table, const TableRow& row, int cell) {
  const TableLayout& layout = LayoutOfTable(table);
  const int width = layout.cell_widths.at(static_cast<size_t>(cell));
  switch (cell) {
    case kTextCell:
      return FormatFields(layout.text_cell_format, {FieldValue(std::string_view(row.text))});
    case kStartCell:
      return StarredNumberField(row.start, width);
    case kLengthCell:
      return StarredNumberField(row.length, width);
    default:
      // The date test comes first because StoreCellValue gives a date the character type, so the
      // type number alone can't tell it from text.
      return row.IsDate() ? "D" : TypeLetter(row.type, "E");
  }
}

std::string ShownTableRow(int table, int row_number, const TableRow& row) {
  const TableLayout& layout = LayoutOfTable(table);
  std::string shown = FormatTableRow(layout, row_number, row, StarredNumberField);
  // Every field of the row format keeps its width, so the type letter stands where "!" does
  // and the blank after it is the mark's.
  const size_t letter = layout.row_format.find('!');
  // The position is looked up in the format, not in the filled row, where the row's own text could
  // hold a "!".
  shown.replace(letter, 1, CellText(table, row, kTypeCell));
  shown.replace(letter + 1, 1, FormatMark(row));
  return shown;
}

std::string FormatMark(const TableRow& row) { return row.format.IsPlain() ? " " : "*"; }

std::optional<int16_t> ReadCellNumber(std::string_view typed) {
  std::string_view number = TrimSpaces(typed);
  if (number.empty()) return std::nullopt;

  bool negative = false;
  if (number.front() == '+' || number.front() == '-') {
    negative = number.front() == '-';
    number.remove_prefix(1);
  }
  const size_t point = number.find('.');
  const std::string_view whole = number.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : number.substr(point + 1);
  // Refuses a lone sign or point. "5." and ".5" both pass, though ".5" then rounds to 0 and is
  // refused below.
  if (whole.empty() && fraction.empty()) return std::nullopt;
  for (char c : whole) {
    if (!IsDigit(c)) return std::nullopt;
  }
  // A second point lands in the fraction, so "1.2.3" fails here on the point in "2.3".
  for (char c : fraction) {
    if (!IsDigit(c)) return std::nullopt;
  }

  // The whole part is kept only up to a bound past the 16-bit range, so long input can't
  // overflow; the bound still refuses it.
  constexpr long kBeyondRange = 100000;
  long magnitude = 0;
  for (char c : whole) {
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > kBeyondRange) return std::nullopt;
  }
  // Compare the fraction with one half exactly, digit by digit.
  if (!fraction.empty()) {
    const int first_digit = fraction.front() - '0';
    const bool beyond_half_digits = fraction.find_first_not_of('0', 1) != std::string_view::npos;
    const bool above_half = first_digit > 5 || (first_digit == 5 && beyond_half_digits);
    const bool exactly_half = first_digit == 5 && !beyond_half_digits;
    // Halves go to the even neighbour: 2.5 stays 2, 3.5 becomes 4, and 2.501 is above half and
    // becomes 3.
    if (above_half || (exactly_half && magnitude % 2 == 1)) ++magnitude;
  }
  const long value = negative ? -magnitude : magnitude;
  // The range is tested after rounding and with the sign applied: 32767.4 is accepted as 32767,
  // 32767.5 rounds to 32768 and is refused, while -32768.5 rounds to -32768 and is accepted.
  if (value == 0 || value < -32768 || value > 32767) return std::nullopt;
  return static_cast<int16_t>(value);
}

bool StoreCellValue(TableRow& row, int cell, std::string_view upper_text) {
  switch (cell) {
    case kTextCell:
      row.text = std::string(upper_text);
      return true;
    case kStartCell:
    case kLengthCell: {
      const std::optional<int16_t> number = ReadCellNumber(upper_text);
      if (!number) return false;
      (cell == kStartCell ? row.start : row.length) = *number;
      return true;
    }
    default: {
      if (upper_text == "D") {
        // A date is text to a reader of the first record alone; a row that is a date already
        // keeps its order.
        row.type = kTypeCharacter;
        if (row.format.date == DateOrder::kNone) row.format.date = kTypedDateOrder;
        return true;
      }
      const std::string code = TypeLetter(0, upper_text);
      // A blank means the letter names no type; otherwise the first character is the type's digit,
      // turned into its number below.
      if (code == " ") return false;
      row.type = static_cast<int16_t>(code.front() - '0');
      row.format.date = DateOrder::kNone;
      return true;
    }
  }
}

}  // namespace colsift
