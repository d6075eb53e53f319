#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace colsift {

// A pattern read in the syntax that every regular-expression matcher without backtracking
// understands alike: . [...] [^...] * + ? {n} {n,} {n,m} | (...) ^ $ \d \s \w (and \D \S \W),
// and a backslash before any punctuation for the character itself. Everything else that some
// matcher would take (back-references, lookaround, (?...) groups, POSIX class names, other
// escapes) is refused, so that a description means the same whichever matcher runs it.
// A pattern is read byte by byte, or in UTF-8 mode character by character (a range such as
// [à-ÿ] is then between code points).
struct ParsedPattern {
  // What is wrong, short and plain ("missing )"); empty when the pattern is good.
  std::string error;
  // The pattern for the matching library: the same text, with control bytes and (but in UTF-8
  // mode) bytes from 128 on written as \xHH, so that NUL and bytes of any code page reach it
  // as bytes.
  std::string expression;
  // For a pattern with no operator at all, the text it finds (its escapes undone), so that a
  // caller can search for it as a plain phrase.
  std::optional<std::string> plain_text;
};

// Repeat counts and their products through nested groups stay at or below this, which bounds
// the size of what a pattern compiles to.
inline constexpr int kMostRepeats = 1000;

ParsedPattern ParsePattern(std::string_view pattern, bool utf8);

}  // namespace colsift
