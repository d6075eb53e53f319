#pragma once

#include <string>
#include <utility>

#include "settings/conversion_settings.h"

namespace colsift::testing {

// A field row's format that takes its value from line `line` of a record (`choice` kLine),
// from its last line, or from lines `line` to the last joined by `join` (and `join_text`).
inline RowFormat RecordLineFormat(LineChoice choice, int line, JoinKind join = JoinKind::kBlank,
                                  std::string join_text = "") {
  RowFormat format;
  format.line_choice = choice;
  format.record_line = line;
  format.join = join;
  format.join_text = std::move(join_text);
  return format;
}

// Records of a statement: a record starts at "^16,", goes on with the lines with "^88,", up to
// 120 lines; field row 3 takes lines 2 to the last joined by " | ", field row 1 the last line.
inline void SetStatementRecords(ConversionSettings& settings) {
  settings.records.start_text = "^16,";
  settings.records.continuation = ContinuationRule::kMarked;
  settings.records.continuation_text = "^88,";
  settings.records.line_limit = 120;
  RowFormat& joined = settings.FieldTable().Row(3).format;
  joined.line_choice = LineChoice::kJoinedFrom;
  joined.record_line = 2;
  joined.join = JoinKind::kText;
  joined.join_text = " | ";
  settings.FieldTable().Row(1).format.line_choice = LineChoice::kLast;
}

}  // namespace colsift::testing
