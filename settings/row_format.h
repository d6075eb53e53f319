#pragma once

#include <string>

#include "settings/record_lines.h"

namespace colsift {

// How a row of either table finds and writes its value beyond Start, Length and Type: the
// settings of the format dialog (F5), stored in the parameter file's second record. A
// default-constructed format is "as today": the row is cut by columns and written by its Type
// under the global options, exactly as a row without a format.

// How the row's value is cut from the line.
enum class CutMethod : char {
  kColumns = ' ',    // Start and Length count columns (or words under the words option)
  kWords = 'W',      // Start and Length count words, for this row only
  kDelimited = 'D',  // the line split at `cut_text` (one character); Start is the first
                     // piece, Length the count of pieces taken
  kPattern = 'P',    // `cut_text` is a regular expression with one capture group; the value
                     // is its text, then cut by Start and Length within it
};

// The decimal mark of an "N" value; the other of "." and "," is a thousands separator.
enum class DecimalMark : char { kPoint = ' ', kComma = ',' };

// Which letters and marks give an "N" value its sign.
enum class SignLetters : char {
  kAsOption = ' ',  // the global signs option decides
  kBank = 'B',      // leading or trailing D/DR or "-": negative; C/CR or "+": positive
  kLedger = 'L',    // trailing "-", CR and (..): negative; DR: positive
};

// The order of a date's parts; a row with an order is of type "D", written as YYYY-MM-DD.
enum class DateOrder : char { kNone = ' ', kYmd = 'Y', kMdy = 'M', kDmy = 'D' };

// The case of a group value.
enum class GroupCase : char { kUpper = ' ', kAsPrinted = 'P' };

// Where a blank value of a field takes its value from.
enum class FillRule : char {
  kAsOption = ' ',    // the global fill-down option decides
  kDownAlways = 'A',  // from the lines above, whatever the option says
  kNever = 'N',       // stays empty, whatever the option says
  kUpward = 'U',      // up: from the next line below that has a value
};

inline constexpr int kDefaultPivotYear = 70;  // two-digit years 70-99 are 19xx, 00-69 20xx
inline constexpr size_t kCutTextWidth = 32;   // the bytes of a pattern, or a delimiter

struct RowFormat {
  CutMethod cut = CutMethod::kColumns;
  // The delimiter (kDelimited: one character) or the pattern (kPattern), in the report's code
  // page as typed; empty otherwise. Without trailing blanks.
  std::string cut_text;
  // One character before which the value ends; empty for none.
  std::string ends_at;
  DecimalMark decimal = DecimalMark::kPoint;
  int implied_decimals = 0;  // 0 to 9
  SignLetters signs = SignLetters::kAsOption;
  DateOrder date = DateOrder::kNone;
  int pivot_year = kDefaultPivotYear;  // 0 to 99
  GroupCase group_case = GroupCase::kUpper;  // group rows only
  FillRule fill = FillRule::kAsOption;       // field rows only
  // The value is cut short on purpose (a code glued to a name): the check does not say it
  // "may be cut short".
  bool cut_short_on_purpose = false;
  // Field rows, when records span lines: the line of the record the value is cut from, and
  // for kJoinedFrom the first line joined and what joins the pieces.
  LineChoice line_choice = LineChoice::kLine;
  int record_line = 1;  // 1 to 9
  JoinKind join = JoinKind::kBlank;
  std::string join_text;  // kText only, 1 to kJoinTextWidth bytes

  // True for the format of a row that has none: nothing to store, nothing to show.
  bool IsPlain() const { return *this == RowFormat{}; }
  bool operator==(const RowFormat&) const = default;
};

// A row whose format can't be used: which table (0 the group id table, 1 the field table),
// which row, which setting ("pattern", "delimiter", "date order", ...) and why (for a
// pattern, the library's reason; for a damaged record, the byte found).
struct FormatError {
  int table = 1;
  int row = 0;
  std::string setting;
  std::string reason;
  bool operator==(const FormatError&) const = default;
};

}  // namespace colsift
