#pragma once

#include <string_view>

#include "settings/row_format.h"

namespace colsift {

// The bytes of a date written as YYYY-MM-DD.
inline constexpr size_t kDateBytes = 10;

// Reads `value`, a date printed in `order`, and writes it at `out` as YYYY-MM-DD; returns
// false, writing nothing, when it is no valid date.
//
// The day, month and year are three runs of digits with anything but letters and digits
// between them ("03/02/91", "07.06.2012", "7 Jun 2012", "Jun 7, 2012"), or one run of 6 or 8
// digits with 2 for the day, 2 for the month and 2 or 4 for the year in the order's places
// ("120607", "20120607"). The month may be an English name or the first three or more of its
// letters, in any case ("JUN", "June", "Sept"), with or without separators ("07JUN12"). A year
// of two digits lies in the century of `pivot_year`: from the pivot on it is 19xx, below it
// 20xx. A month past 12, a day past its month's end (29 February only in leap years) or a
// year 0 is no date.
bool WriteDate(char* out, std::string_view value, DateOrder order, int pivot_year);

}  // namespace colsift
