#pragma once

#include <string>
#include <vector>

#include "preview/conversion_check.h"
#include "settings/conversion_settings.h"

namespace colsift {

// The check's summary as text lines, in the style of the parameter listing: for the F4 page of
// the preview and for --check. With a code page the lines are UTF-8, the texts of the
// settings decoded; with bytes as they are they hold those texts' bytes.
std::vector<std::string> CheckReportLines(const ConversionSettings& settings,
                                          const CheckSummary& summary);

}  // namespace colsift
