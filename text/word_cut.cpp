/*
 * Scans the line once, word by word, and returns a view into it that stops at the last wanted
 * word.
 */
#include "text/word_cut.h"

namespace colsift {

std::string_view CutWords(std::string_view line, int start, int count) {
  if (start < 1 || count < 1) return {};
  size_t at = 0;
  size_t first = std::string_view::npos;
  size_t last_end = 0;
  int word = 0;
  const int last_word = start + count - 1;
  while (at < line.size()) {
    while (at < line.size() && IsWordSeparator(line[at])) ++at;
    if (at == line.size()) break;
    const size_t begin = at;
    while (at < line.size() && !IsWordSeparator(line[at])) ++at;
    ++word;
    if (word == start) first = begin;
    // Follows each word from start on, so "a b c" with start 2 and count 5 still gives "b c".
    if (word >= start) last_end = at;
    if (word == last_word) break;
  }
  if (first == std::string_view::npos) return {};
  return line.substr(first, last_end - first);
}

}  // namespace colsift
