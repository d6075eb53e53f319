#pragma once

#include <string>

#include "settings/conversion_settings.h"

namespace colsift {

// The first output line when the header option is on: one name for each column the
// conversion writes, in the same order. A group column is named by its trigger sequence, a
// field by its description, both trimmed; a field without a description is named FIELDn after
// its row n. Every name is written in double quotes (a quote inside doubled when the
// quote-doubling option is on), and the line ends in CR LF. Empty when the option is off or no
// field row would write anything, since such a conversion writes no lines at all.
std::string HeaderLine(const ConversionSettings& settings);

}  // namespace colsift
