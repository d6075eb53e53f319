#pragma once

#include <string>
#include <string_view>

#include "text/code_page.h"

namespace colsift {

// A report line as the preview's cells show it: one element for each display column
// (ScreenModel::WriteCells), so that the ruler, the marks and the highlights, which count
// columns, stand over the characters they name. With bytes as they are each byte is its own
// cell, as the PC showed it (a zero byte a blank). In a code page the line is decoded and shown
// as its characters (screen/display_cells.h): a wide character fills two cells, a combining
// mark goes with the letter before it.
std::u32string ScreenCells(std::string_view line, CodePage page);

}  // namespace colsift
