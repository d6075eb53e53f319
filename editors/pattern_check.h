#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "screen/console.h"

namespace colsift {

// With the patterns option, a phrase or a group id text typed on a page is refused when it is
// no pattern: a beep and what is wrong on row 23, over the page's legend, with the text kept in
// its entry for correction; a record text typed in the record dialog so too, on the dialog.
// The conversion's own compiler judges it.
enum class PatternRole { kPhrase, kGroupText, kRecordStart, kContinuation };

// What is wrong with `text` as a pattern of `role` ("missing )"), or nothing; `utf8` when the
// text is UTF-8, typed for a report read in a code page.
std::optional<std::string> CheckTypedPattern(PatternRole role, std::string_view text, bool utf8);

// Beeps and writes "Not a pattern: " and `problem` on row 23 inside the legend box; the page
// draws its legend again at its next key.
void ShowPatternProblem(Console& console, const std::string& problem);

// Upper-cases a group id text as the table pages store it, but for the letter after a
// backslash, which names a class of characters (\d \s \w) or stands for itself.
std::string UpperCasePattern(std::string_view text);

}  // namespace colsift
