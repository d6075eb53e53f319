#pragma once

#include <string>
#include <string_view>

#include "settings/code_page.h"

namespace colsift {

// A report line as the preview's cells show it: one code page 437 byte for each display
// column, so that the ruler, the marks and the highlights, which count columns, stand over
// the characters they name. With bytes as they are the line is its own cells, as the PC
// showed it. In a code page the line is decoded: a character the screen has a glyph for is
// that glyph, any other one "?", a wide character fills its second column with a blank, and a
// character of no width (a combining mark) shows nothing of its own.
std::string ScreenCells(std::string_view line, CodePage page);

}  // namespace colsift
