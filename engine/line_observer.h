#pragma once

#include <cstdint>

#include "convert/conversion_plan.h"
#include "convert/line_builder.h"
#include "engine/line_decision.h"
#include "platform/byte_stream.h"
#include "settings/conversion_settings.h"

namespace colsift {

// Runs the conversion engine over `source` from `incoming` group values and `filled` values (a
// run that starts in the middle of a report goes on with the values and filled values of the
// line before it), writing nothing and telling `observer` of each line. Ends at the end of the
// source or after a line whose group rows can't be cut; returns the lines read.
// With `at_report_start` the source starts where the report does, and in CodePage::kUnicode
// its first bytes may be a byte-order mark; without it the source starts inside the report's
// text (a run from a line further down, or text already decoded), and no mark is looked for.
// Sets no step number. Failures of the source propagate as their RunError.
// When records span lines, a record's decisions come together once it is written (see
// LineDecision::record); a run that ends early writes the record it is in first.
uint64_t ObserveConversion(const ConversionSettings& settings, ByteSource& source,
                           LineObserver& observer, const GroupValues& incoming = {},
                           bool at_report_start = true, const FilledValues& filled = {});
// ObserveConversion with the plan its caller made of the settings, for a caller that runs the
// engine again and again over the same settings (the preview, line after line) or makes the
// plan before it opens the report.
uint64_t ObserveConversion(const SharedPlan& plan, ByteSource& source, LineObserver& observer,
                           const GroupValues& incoming = {}, bool at_report_start = true,
                           const FilledValues& filled = {});

}  // namespace colsift
