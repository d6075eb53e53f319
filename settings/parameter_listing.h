#pragma once

#include <string>
#include <string_view>

#include "settings/conversion_settings.h"

namespace colsift {

inline constexpr int kListingLines = 58;  // without row formats and options

// The readable listing of `settings`: 58 lines, each ended by CR LF, dated `date`
// (MM-DD-YYYY) and `time` (HH:MM:SS). Phrases, texts and names are written as held. A type D
// row shows "D". When records span lines, a section of how they do follows the tables: a
// heading, a separator, the record start, the continuation, the line limit, and a separator.
// When some row has a format, a section of row formats follows the tables: a
// heading, a separator, one line for each such row ("Field 3: cut delimited \",\"  decimal
// \",\"": what differs from a row without one), and a separator. When some options are on,
// an options section follows: a heading, a separator, one line for each option that is on,
// and a separator.
std::string FormatParameterListing(const ConversionSettings& settings, std::string_view date,
                                   std::string_view time);

// Writes the listing, dated now, to `destination_name`: a file (created or emptied) or a
// printer name. Throws RunError under step 80 when the destination can't be opened and under
// step 90 when writing or closing fails.
void PrintParameterReport(const ConversionSettings& settings,
                          const std::string& destination_name);

}  // namespace colsift
