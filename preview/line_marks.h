#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "convert/conversion_plan.h"
#include "preview/line_inspector.h"
#include "preview/record_place.h"

namespace colsift {

// How the preview shows what the conversion does with a line.

// Three columns beside the line: "X" and the phrase of an excluded line, "G" and the first
// group id row of a trigger line ("+" after it when it triggers more), the marker beside a
// data line, blanks beside a blank line.
std::string MarkOf(const LineClass& line);

// The same in words, for the information line: "Group id line of row 1,3".
std::string KindText(const LineClass& line);

// When records span lines, a record's lines carry one mark: the marker beside its start, a
// bar beside its other lines down to a corner beside its last, blank lines inside it
// included (excluded ones keep their phrase); a data line the record rules drop is marked
// "-". Other lines as MarkOf(line).
std::string MarkOf(const LineClass& line, const RecordPlace& place);
// "Record start, 3 lines", "Line 2 of a record of 3", "Dropped: ..."; else KindText(line).
std::string KindText(const LineClass& line, const RecordPlace& place);

// The colour (C(k)) of the line's text.
int TextColor(LineKind kind);

// The report columns, first and last (1-based, display columns with a code page), where the
// value of row `row` of `table` lies in `seen`, a line of the report as the preview holds it:
// Start and Length for a row without a format, else where its format finds the value (a
// delimited piece, a pattern's capture, the words it counts). {0, 0} when the line gives the
// row no value.
std::pair<int, int> ValueColumns(const ConversionPlan& plan, int table, int row,
                                 std::string_view seen);

}  // namespace colsift
