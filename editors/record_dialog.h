#pragma once

#include <string>
#include <vector>

#include "editors/dialog_box.h"
#include "screen/console.h"
#include "settings/conversion_settings.h"

namespace colsift {

// The record dialog (F7 on the table pages), drawn in a box over the page as the format dialog
// is: how one record of the report lies over its lines. Its lines: the record start text, the
// continuation rule (none, a line with a text, every data line that is no start, the line
// after one that ends with a wrap mark), the continuation text or the wrap mark the rule
// needs, and the line limit; the lines below them say what a record is now. Texts are typed
// in the report's code page and stored in it; with the patterns option the start and
// continuation texts are patterns, and one that is none is refused where it is typed, with
// what is wrong on the dialog and the line keeping what it held. Up and Down move with
// wrap-around, Home and End go to the first and last line; Space or Enter moves a rule on to
// the next; on a text line keys type a new text, which Enter takes, and Enter on it alone
// moves down; Del (or Backspace) puts a line back as it is by default. Esc returns, keeping
// the settings as the dialog shows them, unless the rule lacks what it needs (its text, its
// mark, or a start text for "every data line that is no start"): then the dialog holds on the
// line that needs it. Esc puts back every cell as the dialog found it. A damaged setting of
// the records read from the parameter file is mended by the dialog. Returns whether the
// settings changed.
bool EditRecordLines(Console& console, ConversionSettings& settings);

// What a record is under `records`, in a few words, UTF-8, for the dialog's last lines: one
// line for one line a record, else what starts it, what continues it and its limit.
std::vector<std::string> DescribeRecordLines(const RecordLines& records, CodePage page);

// Screen places of the dialog, for tests.
struct RecordDialogLayout : SettingLineLayout {
  static constexpr int kFirstLineRow = 12;  // setting line i is on row 12 + i
  static constexpr int kLineCount = 4;
  static constexpr int kSummaryRow = 17;  // up to three rows
  static constexpr int kSummaryRows = 3;
  static constexpr int kMessageRow = 21;
};

// The setting lines of the dialog, in their order on it.
enum class RecordLine { kStartText, kContinuation, kContinuationText, kLineLimit };

}  // namespace colsift
