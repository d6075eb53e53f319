#pragma once

#include <string>
#include <string_view>

#include "screen/console.h"

namespace colsift {

// BoxStyle: 0 blank, 1 single line, 2 double line.
inline constexpr int kBoxBlank = 0;
inline constexpr int kBoxSingle = 1;
inline constexpr int kBoxDouble = 2;

// Draws a framed or blank rectangle (rows top..bottom, columns left..right inclusive), with a
// shadow one row down and two columns right when `shadow` is 1. Leaves the box's colours current.
void DrawBox(Console& console, int top, int left, int bottom, int right, int style,
             int fill_color, int frame_color, int shadow);

// Writes marked text at the cursor: parts between "{" and the next "}" in `highlight`, the rest
// (braces included) in `normal`. Mode "N" writes the text unchanged in the current colours.
int PrintMarked(Console& console, int highlight, std::string_view text, int normal,
                std::string_view mode = "");

// The status box on rows 21 to 24 with the marked message at row 23, column 25; pauses 2 seconds.
void ShowStatus(Console& console, std::string_view message);

// The credit text of the title screen, 14 characters.
std::string CreditLine();

}  // namespace colsift
