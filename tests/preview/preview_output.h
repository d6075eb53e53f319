#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "preview/preview_report.h"

namespace colsift::testing {

// The preview's delimited line for every line of its report, each ended as the output file
// ends it, in the order of the lines whichever order they were asked in: from the first line
// down, or from the last one up.
inline std::string PreviewOutput(PreviewReport& report, bool backwards) {
  const uint64_t count = report.LineCount();
  std::vector<std::string> lines(count);
  for (uint64_t i = 0; i < count; ++i) {
    const uint64_t n = backwards ? count - i : i + 1;
    uint64_t stopped = 0;
    if (auto line = report.DelimitedLine(n, &stopped)) lines[n - 1] = *line + "\r\n";
  }
  std::string joined;
  for (const std::string& line : lines) joined += line;
  return joined;
}

}  // namespace colsift::testing
