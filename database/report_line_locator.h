#pragma once

#include <cstdint>
#include <string>

#include "settings/conversion_settings.h"

namespace colsift::database {

// The report line that the `row`th delimited line (from 1) of converting the file `input`
// with `settings` came from, found by reading the report again; 0 when it can't be read again
// (standard input) or has fewer rows. Used only to name the line of a refused row, so the
// conversion itself need not keep a line number for every row.
uint64_t ReportLineOfRow(const ConversionSettings& settings, const std::string& input,
                         uint64_t row) noexcept;

}  // namespace colsift::database
