/*
 * Tests the record start text, then the continuation text, and returns the first failure, so
 * callers can refuse the settings before making a plan.
 */
#include "app/record_patterns.h"

#include <string>
#include <utility>

#include "editors/stored_text.h"

namespace colsift {
namespace {

std::string AsMatched(const std::string& stored, CodePage page) {
  return page == CodePage::kBytes ? stored : StoredTextAsUtf8(stored, page);
}

}  // namespace

std::optional<PatternError> RecordTextPatternError(const ConversionSettings& settings) {
  if (!settings.options.patterns) return std::nullopt;
  const RecordLines& records = settings.records;
  const CodePage page = settings.options.code_page;
  const auto problem_of = [page](PatternError::Owner owner,
                                 const std::string& text) -> std::optional<PatternError> {
    // An empty text counts as no error and is never checked.
    if (text.empty()) return std::nullopt;
    // The last argument must agree with AsMatched: true exactly when the text was decoded into
    // UTF-8.
    std::optional<std::string> problem =
        CheckPatternText(owner, AsMatched(text, page), page != CodePage::kBytes);
    if (!problem) return std::nullopt;
    return PatternError{owner, 0, std::move(*problem)};
  };
  if (auto start = problem_of(PatternError::Owner::kRecordStart, records.start_text)) return start;
  // Under any other rule a leftover continuation text is ignored, even a malformed one.
  if (records.continuation != ContinuationRule::kMarked) return std::nullopt;
  return problem_of(PatternError::Owner::kContinuation, records.continuation_text);
}

}  // namespace colsift
