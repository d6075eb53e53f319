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
  // The work the pattern gives the matcher's compiler: every character, class and . counts 1
  // (kWideWeight for one that takes characters beyond ASCII in UTF-8 mode, which the matcher
  // builds from several bytes), times the counts of the repeats around it, where a copy that
  // may be left out (of *, +, ?, {n,} or {n,m}) counts kOptionalWeight; each branch of an
  // alternative counts. At most kMostPatternSize.
  int size = 0;
};

// Repeat counts and their products through nested groups stay at or below this, which bounds
// the size of what a pattern compiles to.
inline constexpr int kMostRepeats = 1000;

// The most size one pattern may have, and all the patterns of a description together: the
// compile time grows faster than the size (a pattern of size 1000 takes the matcher's
// compiler up to about 0.15 s), so these keep the slowest description well under a second.
inline constexpr int kMostPatternSize = 1000;
inline constexpr int kMostPatternsSize = 2000;
// The weight of ., a negated class, \D \S \W and a class holding characters beyond ASCII in
// UTF-8 mode.
inline constexpr int kWideWeight = 4;
// The weight of a k or an s, or a class holding one, in UTF-8 mode: ignoring case, each is
// characters of one and of two or three bytes, which the compiler's work multiplies.
inline constexpr int kFoldingWeight = 16;
inline constexpr int kOptionalWeight = 8;

ParsedPattern ParsePattern(std::string_view pattern, bool utf8);

}  // namespace colsift
