#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "settings/conversion_settings.h"
#include "text/code_page.h"
#include "text/line_columns.h"

namespace colsift {

// What a row's format can find wrong with the value it cuts from one line.
enum class FormatFault : uint8_t {
  kNone,
  kNoMatch,      // cut by a pattern: the pattern does not match the line
  kNoPiece,      // delimited: the line has fewer pieces than the row's Start
  kInvalidDate,  // type "D": not a valid date in the row's order (a blank value is none)
};

// One row's value from one line.
struct RowValue {
  // The value as cut and trimmed, before its type writes it: what fill-down tests for blank
  // and what the check looks at.
  std::string cut;
  // Where the cut lies in the line, in bytes of the line, for the preview's marks: from the
  // first byte of the value to its last; a length of 0 when nothing was cut.
  size_t offset = 0;
  size_t length = 0;
  // As the output line holds it, without its comma: in double quotes for "C", the number for
  // "N", YYYY-MM-DD (or nothing) for "D"; a group value in its case.
  std::string written;
  FormatFault fault = FormatFault::kNone;

  // Room the cut works in (an upper-cased group value, a number's digits, the columns of a
  // pattern's capture), kept from call to call so that a value costs no allocation once it
  // has grown.
  std::string scratch;
  LineColumns scratch_columns;
};

// The cut and format of every row of both tables, compiled once (the pattern of each row cut
// by a pattern) and then only read, by any number of threads.
class RowValues {
 public:
  // `settings` with their texts as the conversion holds them: decoded into UTF-8 under a
  // code page (TextsInUtf8). Rows whose format can't be used (FirstFormatError) are cut as
  // if they had none.
  explicit RowValues(const ConversionSettings& settings);
  ~RowValues();
  RowValues(const RowValues&) = delete;
  RowValues& operator=(const RowValues&) = delete;

  // The value of row `row` (1-based) of `table` (kGroupIdTable or kFieldTable) in `seen`, a
  // line as the conversion sees it: bytes, or UTF-8 decoded from the report's code page.
  RowValue Value(int table, int row, std::string_view seen) const;
  // Value into `value`, reusing its strings' room: no allocation once they have grown.
  void ValueInto(int table, int row, std::string_view seen, RowValue& value) const;
  // ValueInto for a line whose display columns have been measured already (`columns`, the
  // measure of `seen`), as the conversion measures a decoded line that is not all ASCII; with
  // null, the line is measured here when Start and Length must count its columns.
  void ValueInto(int table, int row, std::string_view seen, const LineColumns* columns,
                 RowValue& value) const;
  // Writes `value.cut`, a value put together from pieces of several lines, into
  // `value.written` as the row's format writes the value it cuts (a date's fault set).
  void WriteCut(int table, int row, RowValue& value) const;

 private:
  struct Compiled;
  std::unique_ptr<const Compiled> compiled_;
};

// The first row of the group id table (rows 1-10), then of the field table (rows 1-20), whose
// format can't be used, with the setting ("pattern", "delimiter", "ends at") and what is
// wrong; nothing when every one can. A setting the parameter file held damaged
// (ConversionSettings::damaged_format) comes first. `settings` as stored: format texts in the
// report's code page.
std::optional<FormatError> FirstFormatError(const ConversionSettings& settings);

// The most bytes of a cut's pattern, as stored.
inline constexpr size_t kCutPatternBytes = kCutTextWidth;

// What is wrong with `pattern`, typed for a cut in a report read in `page` (the text in that
// code page): not a pattern (the reason), longer than kCutPatternBytes, not exactly one
// capture group, or too large to compile. Nothing for a pattern a cut can use. The syntax is
// that of the patterns option (patterns/pattern_syntax.h), matched ignoring case.
std::optional<std::string> CutPatternProblem(std::string_view pattern, CodePage page);

}  // namespace colsift
