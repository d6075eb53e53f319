#pragma once

#include "convert/record_finding.h"
#include "settings/row_format.h"

namespace colsift {

// Where a line of the report stands in the records the conversion puts together, when
// records span lines: what the preview marks it with and says of it.
struct RecordPlace {
  // One of a record's lines: its data lines, and the blank and excluded lines between them.
  bool in_record = false;
  int line = 0;   // its data line in the record, 1 for the start; 0 for a blank or excluded one
  int lines = 0;  // the record's data lines
  // A data line the record rules drop, and why; kNone for every other line.
  RecordFinding dropped = RecordFinding::kNone;

  bool Starts() const { return in_record && line == 1; }
  bool Last() const { return in_record && line != 0 && line == lines; }
};

// Whether a field row whose format is `format` takes (a piece of) its value from data line
// `line` (1-based) of a record of `lines` data lines.
inline bool TakesRecordLine(const RowFormat& format, int line, int lines) {
  switch (format.line_choice) {
    case LineChoice::kLine: return line == format.record_line;
    case LineChoice::kLast: return line == lines;
    case LineChoice::kJoinedFrom: return line >= format.record_line;
  }
  return false;
}

}  // namespace colsift
