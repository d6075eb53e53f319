#pragma once

#include <string_view>

namespace colsift {

// Stored texts are filled with spaces (code 32) to their width; only spaces are trimmed, a tab
// or any other byte counts as text. The results view the text they were given.

// The text without the spaces at its end.
std::string_view TrimTrailingSpaces(std::string_view text);

// The text without the spaces at both ends.
std::string_view TrimSpaces(std::string_view text);

}  // namespace colsift
