#pragma once

#include <functional>
#include <optional>
#include <string>

#include "editors/dialog_box.h"
#include "screen/console.h"
#include "settings/conversion_settings.h"

namespace colsift {

// A line of the report as the conversion sees it (its bytes, or UTF-8 decoded from the
// report's code page), on which the format dialog shows what a row's format does; nothing when
// there is none to show.
using SampleLine = std::optional<std::string>;

// Finds the sample line for the dialog of row `row` of `table` (kGroupIdTable or kFieldTable)
// from the report of `settings`. Reading the report takes the conversion engine, which lies
// above the pages, so the program hands one down; without one the table pages' dialog shows no
// example.
using SampleLineSource =
    std::function<SampleLine(const ConversionSettings& settings, int table, int row)>;
void SetSampleLineSource(SampleLineSource source);
// The sample line the source set gives, or nothing.
SampleLine SampleLineFor(const ConversionSettings& settings, int table, int row);

// The format dialog of row `row` of `table`, drawn in a box over the page that opened it (F5 on
// a table page and in the preview), as the options dialog is. One line a setting of the row's
// format: how its value is cut (columns, words, delimited by a character, a pattern), the
// delimiter or pattern, the character it ends at, for numbers the decimal mark, implied
// decimals and sign letters, the date order (a row with one is of type D) and pivot year, the
// case of a group row or the fill of a field row, whether it is cut short on purpose, and for
// a field row when records span lines the record line it is cut from (line 1-9, the last, or
// lines k to the last joined), what joins those lines (a blank, nothing, a line feed or a text
// of up to 4 bytes, blanks kept) and the join text. The line after them shows the row's value as the format gives it now, from `sample`.
// Up and Down move with wrap-around, Home and End go to the first and last line. On a line of
// choices Space or Enter moves on to the next; on a line of text (delimiter or pattern, ends
// at, pivot year) keys type a new text, which Enter takes, and Enter on it alone moves down.
// Del (or Backspace) puts a line back as it is without a format. A text that can't be used (no
// pattern, a blank delimiter or ends-at, a pivot year that is not two digits) is refused with a
// beep and what is wrong on the dialog, the line keeping what it held. Esc returns, keeping the
// row's format as the dialog shows it; a cut by a delimiter or a pattern that has none holds the
// dialog on that line instead, as a join by a text without one does. Esc puts back every cell
// as the dialog found it. Returns whether the row's format or type changed.
bool EditRowFormat(Console& console, ConversionSettings& settings, int table, int row,
                   const SampleLine& sample);

// What the dialog's last line says of `format` on row `row` of `table` with the sample line:
// the value as cut, and as the output line holds it; or why there is none. `settings` give
// the code page and the global options; the row's own cells (Start, Length, Type) are those of
// `edited`.
std::string FormatExample(const ConversionSettings& settings, int table, int row,
                          const TableRow& edited, const SampleLine& sample);

// Screen places of the dialog, for tests. A field row's dialog shows three lines more (its
// record line, what joins lines and the join text) when records span lines or the row takes
// its value from another line than the first; its box then starts two rows higher.
struct FormatDialogLayout : SettingLineLayout {
  static constexpr int kFirstLineRow = 11;  // setting line i is on row 11 + i
  static constexpr int kLineCount = 10;
  static constexpr int kExampleRow = kFirstLineRow + kLineCount;  // 21
  static constexpr int kMessageRow = 22;
  // With the record lines the box takes the two rows above the text window (blank and the
  // window's edge), and a refusal stands on the example's row until the next key.
  static constexpr int kRecordLineCount = 3;
  static constexpr int kRowsAbove = 2;
  static constexpr int LineCount(bool record_lines) {
    return kLineCount + (record_lines ? kRecordLineCount : 0);
  }
  static constexpr int Top(bool record_lines) { return kTop - (record_lines ? kRowsAbove : 0); }
  static constexpr int TitleRow(bool record_lines) {
    return kTitleRow - (record_lines ? kRowsAbove : 0);
  }
  static constexpr int FirstLineRow(bool record_lines) {
    return kFirstLineRow - (record_lines ? kRowsAbove : 0);
  }
  static constexpr int ExampleRow(bool record_lines) {
    return FirstLineRow(record_lines) + LineCount(record_lines);
  }
  static constexpr int MessageRow(bool record_lines) {
    return record_lines ? ExampleRow(true) : kMessageRow;
  }
};

// The setting lines of the dialog, in their order on it.
enum class FormatLine {
  kCut,
  kCutText,  // the delimiter or the pattern
  kEndsAt,
  kDecimalMark,
  kImpliedDecimals,
  kSignLetters,
  kDateOrder,
  kPivotYear,
  kCaseOrFill,  // the case of a group row, the fill of a field row
  kCutShort,
  kRecordLine,  // field rows, when records span lines: the line the value is cut from
  kJoin,
  kJoinText,
};

}  // namespace colsift
