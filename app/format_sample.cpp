#include "app/format_sample.h"

#include <string>

#include "platform/run_error.h"
#include "preview/preview_page.h"
#include "preview/preview_report.h"
#include "preview/record_place.h"

namespace colsift {

SampleLine ReportSampleLine(const ConversionSettings& settings, int table, int row) {
  const std::string name = ReportFileName(settings);
  // A report that can't be read, or a description the engine can't take yet (a text that is
  // no pattern), leaves the dialog without an example; it is no failure of the run.
  try {
    PreviewReport report(name, settings);
    // When records span lines a field row's value comes from its line of each record.
    const auto field_takes = [&](uint64_t n) {
      if (table != kFieldTable || !settings.records.IsOn()) return true;
      const RecordPlace place = report.PlaceOf(n);
      return place.in_record && place.line != 0 &&
             TakesRecordLine(settings.FieldTable().Row(row).format, place.line, place.lines);
    };
    std::string seen;
    const PreviewCursor& cursor = LastPreviewCursor();
    if (cursor.line != 0 && cursor.report_name == name && report.Line(cursor.line, seen) &&
        field_takes(cursor.line)) {
      return seen;
    }
    for (uint64_t n = 1; n <= kSampleSearchLines && report.Line(n, seen); ++n) {
      const LineClass line = report.Classify(seen);
      const bool written = line.kind == LineKind::kData ||
                           (line.kind == LineKind::kTrigger && settings.options.group_data);
      if (table == kGroupIdTable ? line.Triggers(row) : written && field_takes(n)) return seen;
    }
  } catch (const RunError&) {
  }
  return std::nullopt;
}

}  // namespace colsift
