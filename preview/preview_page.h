#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editors/side_pages.h"
#include "screen/console.h"
#include "settings/conversion_settings.h"

namespace colsift {

// The report under the settings being edited: a column ruler, the lines marked by what the
// conversion does with them, the target row's columns highlighted, and the delimited line of
// the line under the cursor. On a table page Space marks the first and then the last column
// of a value, which fills in the target row's Start and Length. F4 shows a check of the whole
// conversion. Returns on F2; the caller redraws its page. When the report can't be read, beeps
// and returns at once, leaving the settings as they were.
void ShowPreview(Console& console, ConversionSettings& settings, const PreviewTarget& target,
                 const std::string& report_name);

// Where the preview's cursor stood when it last went back to its page (F2): the report's name
// and the line, 0 before the preview has been opened.
struct PreviewCursor {
  std::string report_name;
  uint64_t line = 0;
};
const PreviewCursor& LastPreviewCursor();

// The name of the report the settings are for, as it is opened.
std::string ReportFileName(const ConversionSettings& settings);

// ShowPreview of the report the settings are for: what F2 opens on the pages (a
// PreviewOpener, side_pages.h).
void PreviewSettingsReport(Console& console, ConversionSettings& settings,
                           const PreviewTarget& target);

// The check of the conversion as a page of the text window; returns on F2 or F4. The lines
// are UTF-8 when `utf8`, code page 437 bytes otherwise (CheckReportLines).
void ShowCheckPage(Console& console, const std::vector<std::string>& lines, bool utf8);

}  // namespace colsift
