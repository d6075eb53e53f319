#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "propose/report_lines.h"

namespace colsift::propose {

struct ProposedPhrase {
  std::string phrase;   // as stored: with patterns, a pattern
  bool pattern = false;  // needs the patterns option (an anchor, a class, keep-only)
  size_t lines = 0;     // lines of the sample it drops
  std::string reason;
  int confidence = 0;
};

struct ExclusionPlan {
  std::vector<ProposedPhrase> phrases;  // at most 12, the most telling first
  bool patterns = false;
  size_t uncovered = 0;  // lines outside the data shape that no phrase drops
  std::vector<std::string> left_out;  // phrases that did not fit
};

// Marks total lines (a label such as TOTAL, or numbers alone where text columns are never
// blank) as kTotal, then finds phrases that drop the lines outside the data shape (headings,
// rules, totals, the rest) and no data or group line: a word of the line that no kept line
// holds, an anchored first character for comment lines, a keep-only pattern when the data
// lines all hold a character that most other lines lack.
ExclusionPlan FindExclusions(std::vector<ReportLine>& lines);

// `text` with the characters that a pattern reads as operators escaped by a backslash.
std::string EscapePattern(const std::string& text);

}  // namespace colsift::propose
