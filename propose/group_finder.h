#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "propose/report_lines.h"

namespace colsift::propose {

// A group row: lines that hold a label and a value, whose value changes from one run of
// data lines to the next.
struct ProposedGroup {
  std::string trigger;  // the label, upper-cased as the table holds it
  size_t begin = 0;     // the value's first cell, 0-based
  size_t end = 0;       // one past its last
  size_t lines = 0;     // lines of the sample that hold it
  size_t values = 0;    // different values among them
  std::string reason;
  int confidence = 0;
};

// Finds the labels of group lines among the lines still kOther and marks those lines kGroup.
// A label is the words before a colon, or the words up to "of" (`Directory of D:\FP`); it
// must stand on two lines or more with two values or more, each line followed within a few
// lines by a line that is neither blank nor a heading.
std::vector<ProposedGroup> FindGroups(std::vector<ReportLine>& lines);

// Drops the groups whose label also stands in a data line (its trigger would take that line
// too), turning their lines back to kOther.
void DropGroupsInData(std::vector<ReportLine>& lines, std::vector<ProposedGroup>& groups);

}  // namespace colsift::propose
