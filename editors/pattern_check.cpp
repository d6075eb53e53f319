/*
 * Judges typed patterns with the conversion's own check, shows a refusal over the legend, and
 * upper-cases pattern texts without touching their escapes. The functions share no state: the
 * caller hands the problem from the check on to the display.
 */
#include "editors/pattern_check.h"

#include "patterns/line_patterns.h"

#include "screen/boxes.h"
#include "screen/colour_map.h"
#include "screen/palette.h"

namespace colsift {
namespace {

// The legend box's inside on row 23: columns 2 to 79.
constexpr int kProblemRow = 23;
constexpr int kProblemColumn = 3;
constexpr size_t kProblemWidth = 76;

}  // namespace

std::optional<std::string> CheckTypedPattern(PatternRole role, std::string_view text,
                                             bool utf8) {
  const auto owner = [role] {
    switch (role) {
      case PatternRole::kPhrase: return PatternError::Owner::kPhrase;
      case PatternRole::kRecordStart: return PatternError::Owner::kRecordStart;
      case PatternRole::kContinuation: return PatternError::Owner::kContinuation;
      default: return PatternError::Owner::kTrigger;
    }
  };
  return CheckPatternText(owner(), text, utf8);
}

void ShowPatternProblem(Console& console, const std::string& problem) {
  console.Beep();
  const std::string prefix = "Not a pattern: {";
  // The prefix takes 16 characters, so at most 59 of the problem are kept and the closing brace
  // still fits in the 76.
  std::string line = prefix + problem.substr(0, kProblemWidth - prefix.size() - 1) + "}";
  line.resize(kProblemWidth, ' ');  // over the whole legend
  console.MoveCursor(kProblemRow, kProblemColumn);
  PrintMarked(console, C(kLegendKeyFg), line, C(kLegendTextFg));
}

std::string UpperCasePattern(std::string_view text) {
  std::string upper(text);
  for (size_t i = 0; i < upper.size(); ++i) {
    // In \\d the first backslash uses up the second, so the d becomes D; a backslash at the end
    // just ends the loop.
    if (upper[i] == '\\') {
      ++i;  // the escaped character stays as typed
      continue;
    }
    if (upper[i] >= 'a' && upper[i] <= 'z') upper[i] = static_cast<char>(upper[i] - 'a' + 'A');
  }
  return upper;
}

}  // namespace colsift
