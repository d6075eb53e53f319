#include "app/format_sample.h"

#include <string>

#include "platform/run_error.h"
#include "preview/preview_page.h"
#include "preview/preview_report.h"

namespace colsift {

SampleLine ReportSampleLine(const ConversionSettings& settings, int table, int row) {
  const std::string name = ReportFileName(settings);
  // A report that can't be read, or a description the engine can't take yet (a text that is
  // no pattern), leaves the dialog without an example; it is no failure of the run.
  try {
    PreviewReport report(name, settings);
    std::string seen;
    const PreviewCursor& cursor = LastPreviewCursor();
    if (cursor.line != 0 && cursor.report_name == name && report.Line(cursor.line, seen)) {
      return seen;
    }
    for (uint64_t n = 1; n <= kSampleSearchLines && report.Line(n, seen); ++n) {
      const LineClass line = report.Classify(seen);
      const bool written = line.kind == LineKind::kData ||
                           (line.kind == LineKind::kTrigger && settings.options.group_data);
      if (table == kGroupIdTable ? line.Triggers(row) : written) return seen;
    }
  } catch (const RunError&) {
  }
  return std::nullopt;
}

}  // namespace colsift
