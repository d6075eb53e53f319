#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "settings/row_format.h"

namespace colsift {

// Which marks of an "N" value give it its sign.
enum class SignRule : char {
  kNone,    // none: a "-" stays where it stands, as NumericOnly keeps it
  kLedger,  // a trailing "-" or CR, or (..): negative; a trailing DR: positive
  kBank,    // a leading or trailing D, DR or "-": negative; C, CR or "+": positive
};

// How a row's format writes an "N" value.
struct NumberFormat {
  DecimalMark decimal = DecimalMark::kPoint;
  int implied_decimals = 0;  // 0 to 9
  SignRule signs = SignRule::kNone;
  bool empty_numbers = false;  // a value with no digit is written as nothing, else as 0
};

// The most bytes WriteNumber writes for `value`.
inline size_t NumberRoom(std::string_view value, const NumberFormat& format) {
  return value.size() + static_cast<size_t>(format.implied_decimals) + 4;
}

// Writes `value` at `out` as a number a database reads: the sign by `format.signs`, a leading
// "-" for a negative; the decimal mark as "." and the other of "." and "," (a thousands
// separator) dropped, as is every byte but digits, the marks and "-"; without a decimal mark
// in the value, a point put `implied_decimals` digits from its right. A plain number
// ([-]digits[.digits]) loses its leading zeros but one before the point, and a point with no
// digit after it: "0000003521" with 2 decimals is 35.21, "5" with 2 is 0.05, "0" with 2 is
// 0.00, "1.234,56" with a decimal comma 1234.56. A value without a digit is written as nothing
// or "0" (format.empty_numbers). `digits` is room to work in. Returns the end of what it
// wrote, at most NumberRoom bytes.
char* WriteNumber(char* out, std::string_view value, const NumberFormat& format,
                  std::string& digits);

}  // namespace colsift
