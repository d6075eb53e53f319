/*
 * Turns a printed date into ten fixed bytes, or refuses it. WriteDate cuts the value into runs of
 * digits and letters, picks year, month and day among them by the places of the order, and checks
 * the numbers against the calendar before it writes. The value must give exactly three parts,
 * whether they are found apart or cut from one run of digits.
 */
#include "formats/date_value.h"

#include <array>

#include "text/text_case.h"

namespace colsift {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The month 1-12 that `name` names, in full or by its first three letters or more, in any
// case; 0 for none.
int MonthOfName(std::string_view name) {
  static constexpr std::array<std::string_view, 12> kMonths = {
      "JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
      "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
  // Three letters already tell the twelve months apart, so the first match is the only one.
  if (name.size() < 3) return 0;
  for (size_t m = 0; m < kMonths.size(); ++m) {
    const std::string_view month = kMonths[m];
    if (name.size() > month.size()) continue;
    bool same = true;
    for (size_t i = 0; i < name.size() && same; ++i)
      same = UpperByte(static_cast<unsigned char>(name[i])) == month[i];
    if (same) return static_cast<int>(m) + 1;
  }
  return 0;
}

// The number of a run of digits (at most 4, so it fits).
int NumberOf(std::string_view digits) {
  int n = 0;
  for (char c : digits) n = n * 10 + (c - '0');
  return n;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int month, int year) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Where the year, the month and the day stand among the three parts.
struct Places {
  int year, month, day;
};

Places PlacesOf(DateOrder order) {
  switch (order) {
    case DateOrder::kMdy:
      return {2, 0, 1};
    case DateOrder::kDmy:
      return {2, 1, 0};
    default:
      return {0, 1, 2};
  }
}

void WriteDigits(char* out, int number, int count) {
  // Filled from the right, which gives leading zeros: 7 in two places becomes "07".
  for (int i = count - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + number % 10);
    number /= 10;
  }
}

}  // namespace

bool WriteDate(char* out, std::string_view value, DateOrder order, int pivot_year) {
  if (order == DateOrder::kNone) return false;
  // The runs of digits and of letters; anything else only parts them.
  std::array<std::string_view, 3> parts;
  size_t count = 0;
  for (size_t i = 0; i < value.size();) {
    const bool digit = IsDigit(value[i]);
    if (!digit && !IsLetter(value[i])) {
      ++i;
      continue;
    }
    size_t end = i + 1;
    while (end < value.size() && (digit ? IsDigit(value[end]) : IsLetter(value[end]))) ++end;
    // A fourth run, such as the hour in "03/02/91 10:15", makes the value no date.
    if (count == parts.size()) return false;
    parts[count++] = value.substr(i, end - i);
    i = end;
  }
  const Places places = PlacesOf(order);
  if (count == 1 && IsDigit(parts[0][0])) {
    // One run: 2 digits a part, 4 for the year of an 8-digit run.
    const std::string_view run = parts[0];
    if (run.size() != 6 && run.size() != 8) return false;
    const size_t year_digits = run.size() - 4;
    size_t at = 0;
    // With the year last, "06072012" is cut into "06", "07" and "2012". `run` keeps its own view
    // of the digits, since the first turn overwrites parts[0].
    for (int place = 0; place < 3; ++place) {
      const size_t digits = place == places.year ? year_digits : 2;
      parts[static_cast<size_t>(place)] = run.substr(at, digits);
      at += digits;
    }
    count = 3;
  }
  if (count != 3) return false;
  const std::string_view year_part = parts[static_cast<size_t>(places.year)];
  const std::string_view month_part = parts[static_cast<size_t>(places.month)];
  const std::string_view day_part = parts[static_cast<size_t>(places.day)];
  // A run is never empty and is all digits or all letters, so its first byte speaks for the whole;
  // only the month may be a name.
  if (!IsDigit(year_part[0]) || !IsDigit(day_part[0])) return false;
  if (day_part.size() > 2 || (year_part.size() != 2 && year_part.size() != 4)) return false;
  int month = 0;
  if (IsDigit(month_part[0])) {
    if (month_part.size() > 2) return false;
    month = NumberOf(month_part);
  } else {
    month = MonthOfName(month_part);
  }
  int year = NumberOf(year_part);
  // With a pivot of 50, "91" becomes 1991 and "12" becomes 2012; a year of four digits stays as it
  // is.
  if (year_part.size() == 2) year += year >= pivot_year ? 1900 : 2000;
  const int day = NumberOf(day_part);
  // The month's range has to be tested before DaysInMonth, which uses month - 1 as an index. An
  // unknown month name arrives here as 0.
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(month, year))
    return false;
  // Nothing is written before this point, so a refused value leaves `out` untouched. No
  // terminating null follows the ten bytes.
  WriteDigits(out, year, 4);
  out[4] = '-';
  WriteDigits(out + 5, month, 2);
  out[7] = '-';
  WriteDigits(out + 8, day, 2);
  return true;
}

}  // namespace colsift
