#pragma once

#include <string>

#include "preview/line_inspector.h"

namespace colsift {

// How the preview shows what the conversion does with a line.

// Three columns beside the line: "X" and the phrase of an excluded line, "G" and the first
// group id row of a trigger line ("+" after it when it triggers more), the marker beside a
// data line, blanks beside a blank line.
std::string MarkOf(const LineClass& line);

// The same in words, for the information line: "Group id line of row 1,3".
std::string KindText(const LineClass& line);

// The colour (C(k)) of the line's text.
int TextColor(LineKind kind);

}  // namespace colsift
