#pragma once

#include <string>
#include <vector>

#include "preview/conversion_check.h"
#include "settings/conversion_settings.h"

namespace colsift {

// The check's summary as text lines, in the style of the parameter listing: for the F4 page of
// the preview and for --check.
std::vector<std::string> CheckReportLines(const ConversionSettings& settings,
                                          const CheckSummary& summary);

}  // namespace colsift
