#pragma once

#include <string>
#include <string_view>

#include "screen/console.h"

namespace colsift {

// A UTF-8 text as the screen shows it: one element for each display column, as Start and
// Length count them (platform/character_width.h). A wide character is followed by kRightHalf
// for its second column. Combining marks are composed with the letter before them where
// Unicode has the composed letter (a decomposed "é" shows as "é"); a mark left over shows
// nothing of its own, as it takes no column. Bytes that are not UTF-8 show as U+FFFD, one
// column each.
std::u32string DisplayCells(std::string_view utf8);

// The cells of `utf8` cut or filled with blanks to exactly `columns` columns. A wide
// character whose second column would fall outside is a blank.
std::u32string DisplayCellsFitted(std::string_view utf8, size_t columns);

// Writes `utf8` at the cursor as its characters, one cell a display column.
void WriteCharacters(Console& console, std::string_view utf8);

}  // namespace colsift
