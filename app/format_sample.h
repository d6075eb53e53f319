#pragma once

#include <cstdint>

#include "editors/format_dialog.h"
#include "settings/conversion_settings.h"

namespace colsift {

// The line of the settings' report that the format dialog of row `row` of `table` shows its
// example on (a SampleLineSource): the line under the preview's cursor when the preview of
// this report has been opened; else, for a field row, the first line the conversion writes,
// and for a group id row the first line that triggers it, within the report's first
// kSampleSearchLines lines. When records span lines a field row's line is one the row takes
// its value from (its line of a record). Nothing when the report can't be read or holds no
// such line.
SampleLine ReportSampleLine(const ConversionSettings& settings, int table, int row);

inline constexpr uint64_t kSampleSearchLines = 100000;

}  // namespace colsift
