#pragma once

#include <string>

#include "settings/conversion_settings.h"

namespace colsift {

// The first output line when the header option is on: one name for each column the
// conversion writes, in the same order, as OutputColumns (settings/column_names.h) names them;
// with `source_columns` the input's name and line number come first. Every name is written in
// double quotes (a quote inside doubled when the quote-doubling option is on), and the line
// ends in CR LF. Empty when the option is off or no field row would write anything, since such
// a conversion writes no lines at all.
std::string HeaderLine(const ConversionSettings& settings, bool source_columns = false);

}  // namespace colsift
