#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "settings/conversion_settings.h"

namespace colsift {

// Writes `value` formatted by a row's Type at `out`: in double quotes for "C", reduced by
// NumericOnly for "N", unchanged for any other code. Needs room for value.size() + 2 bytes;
// returns the end of what it wrote.
char* WriteFormatted(char* out, std::string_view value, int16_t type);

// WriteFormatted under the options that change values: with quote doubling a double quote
// inside a "C" value is written twice (room for 2 * value.size() + 2 bytes); with signs an "N"
// value that ends in "-" or "CR" (any case), or stands in parentheses, and holds a digit is
// written with a leading minus instead.
char* WriteFormatted(char* out, std::string_view value, int16_t type,
                     const ConversionOptions& options);

// The amount of an "N" value written with an accounting sign (12.50-, 12.50CR in any letter
// case, (12.50)) when the amount holds a digit; nothing for any other value. The signs option
// writes it with a leading minus.
std::optional<std::string_view> AccountingAmount(std::string_view value);

// Writes NumericOnly(value) at `out` (room for value.size() + 1 bytes): the value's digits,
// "." and "-" as they stand, or "0" when it holds none of them. Returns its end.
char* WriteNumericOnly(char* out, std::string_view value);

// Copies `value` to `out` (a memcpy that accepts the null data of an empty view); returns the
// end of the copy.
char* CopyBytes(char* out, std::string_view value);

// True when `text` holds a digit 0-9.
bool HoldsDigit(std::string_view text);

}  // namespace colsift
