/*
 * Turns a type code into a letter, or a letter into its digit.
 */
#include "settings/type_letter.h"

namespace colsift {

std::string TypeLetter(int16_t code, std::string_view mode) {
  if (mode == "E") {
    if (code == 1) return "C";
    if (code == 2) return "N";
    return " ";
  }
  if (mode == "C") return "1";
  if (mode == "N") return "2";
  return " ";
}

// The date test comes first, so a date shows "D" whatever its code.
std::string RowTypeLetter(const TableRow& row) {
  return row.IsDate() ? "D" : TypeLetter(row.type, "E");
}

}  // namespace colsift
