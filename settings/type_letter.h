#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "settings/conversion_settings.h"

namespace colsift {

// Mode "E": the letter of a type code ("C" for 1, "N" for 2, " " otherwise).
// Any other mode is read as a letter, the code ignored: "C" gives "1", "N" gives "2",
// anything else " ". Letters are compared exactly.
std::string TypeLetter(int16_t code, std::string_view mode);

// The letter a row shows for its type: "D" for a date (TableRow::IsDate), else TypeLetter's
// mode "E" letter of its code.
std::string RowTypeLetter(const TableRow& row);

}  // namespace colsift
