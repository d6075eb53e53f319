#pragma once

#include <cstddef>
#include <string_view>

namespace colsift {

// Cuts by words instead of columns: a word is a run of bytes other than blanks and tabs. The
// value runs from the first byte of word `start` (1-based) to the last byte of word
// start + count - 1, with the blanks and tabs between them as they stand. A count past the last
// word takes the line to its last word; a start past it, or below 1, or a count below 1, gives
// nothing.
std::string_view CutWords(std::string_view line, int start, int count);

// The blank and tab test of word cuts.
inline constexpr bool IsWordSeparator(char c) { return c == ' ' || c == '\t'; }

}  // namespace colsift
