/*
 * Turns the record settings into a layout, then uses that layout to sort data lines into those
 * that start a record, continue one or do neither. MakeRecordLayout prepares the two marking texts
 * either as upper-cased plain text or as one compiled pattern set, and RecordMatcher follows
 * whichever form it finds. RoleOf keeps no memory of earlier lines: the caller passes in whether
 * the previous line ended with the wrap mark. FieldLinesOf stands apart and works out which record
 * lines one field reads.
 */
#include "convert/record_layout.h"

#include <algorithm>

#include "text/text_case.h"
#include "text/text_trim.h"

namespace colsift {
namespace {

// These bits must follow the order of the trigger slots filled in MakeRecordLayout: slot 0 is the
// start, slot 1 the continuation.
constexpr uint16_t kStartBit = 1;
constexpr uint16_t kContinuationBit = 2;

std::string UpperPlain(std::string_view text, bool utf8) {
  const std::string_view trimmed = TrimSpaces(text);
  return utf8 ? UnicodeUpperCase(trimmed) : UpperCased(trimmed);
}

}  // namespace

RecordLayoutAttempt MakeRecordLayout(const ConversionSettings& settings, bool utf8) {
  RecordLayoutAttempt attempt;
  const RecordLines& records = settings.records;
  RecordLayout& layout = attempt.layout;
  if (!records.IsOn()) return attempt;
  layout.on = true;
  layout.continuation = records.EffectiveContinuation();
  // A limit of 0 or 1 becomes 2, so a record can hold at least one continuation.
  layout.line_limit = static_cast<size_t>(
      std::clamp(records.line_limit, 2, kMostRecordLineLimit));
  const std::string_view start = TrimSpaces(records.start_text);
  // Under any other rule the continuation text is dropped here, so a leftover setting can neither
  // match a line nor cause a pattern error.
  const std::string_view continuation = layout.continuation == ContinuationRule::kMarked
                                            ? TrimSpaces(records.continuation_text)
                                            : std::string_view{};
  layout.has_start = !start.empty();
  if (layout.continuation == ContinuationRule::kAfterWrapMark) {
    layout.wrap_mark = std::string(TrimSpaces(records.wrap_mark));
  }
  if (!settings.options.patterns) {
    layout.start_text = UpperPlain(start, utf8);
    layout.continuation_text = UpperPlain(continuation, utf8);
    return attempt;
  }
  PatternTexts texts;
  texts.utf8 = utf8;
  texts.triggers[0] = start;
  texts.triggers[1] = continuation;
  LinePatterns::Compiled compiled = LinePatterns::Compile(texts);
  if (!compiled.errors.empty()) {
    // Only the first error is passed on. Its trigger number, 1 for the start, becomes an owner.
    // The layout is already marked on but has no patterns, so callers must check the error first.
    PatternError error = compiled.errors.front();
    error.owner = error.number == 1 ? PatternError::Owner::kRecordStart
                                    : PatternError::Owner::kContinuation;
    error.number = 0;
    attempt.error = std::move(error);
    return attempt;
  }
  layout.patterns = std::make_shared<const LinePatterns>(std::move(*compiled.patterns));
  return attempt;
}

FieldLines FieldLinesOf(const RowFormat& format) {
  FieldLines lines;
  lines.choice = format.line_choice;
  // Out-of-range lines are pulled in: 0 becomes 1 and 12 becomes 9.
  lines.line = static_cast<size_t>(std::clamp(format.record_line, 1, 9));
  switch (format.join) {
    case JoinKind::kBlank:
      lines.join = " ";
      break;
    case JoinKind::kNothing:
      break;
    case JoinKind::kLineFeed:
      lines.join = "\n";
      break;
    case JoinKind::kText:
      lines.join = format.join_text;
      break;
  }
  return lines;
}

// The layout is held by reference and must outlive the matcher. An empty pattern set leaves
// matcher_ null, which TextsHeld reads as nothing held.
RecordMatcher::RecordMatcher(const RecordLayout& layout) : layout_(layout) {
  if (layout_.patterns && !layout_.patterns->Empty()) {
    matcher_ = std::make_unique<PatternMatcher>(*layout_.patterns);
  }
}

RecordMatcher::~RecordMatcher() = default;

uint16_t RecordMatcher::TextsHeld(std::string_view line, bool utf8) {
  if (layout_.patterns) {
    if (!matcher_) return 0;
    return static_cast<uint16_t>(matcher_->Match(line).triggers & (kStartBit | kContinuationBit));
  }
  upper_.clear();
  if (utf8) {
    AppendUpperCase(line, upper_);
  } else {
    upper_.assign(line);
    for (char& c : upper_) c = static_cast<char>(UpperByte(static_cast<unsigned char>(c)));
  }
  uint16_t held = 0;
  // Searching for an empty text succeeds at position 0, so without the empty check every line
  // would count as a start.
  if (!layout_.start_text.empty() && upper_.find(layout_.start_text) != std::string::npos) {
    held |= kStartBit;
  }
  if (!layout_.continuation_text.empty() &&
      upper_.find(layout_.continuation_text) != std::string::npos) {
    held |= kContinuationBit;
  }
  return held;
}

bool RecordMatcher::EndsWithWrapMark(std::string_view line) const {
  if (layout_.wrap_mark.empty()) return false;
  // Unlike the marking texts, the wrap mark is compared with its case as written.
  return TrimSpaces(line).ends_with(layout_.wrap_mark);
}

LineRole RecordMatcher::RoleOf(std::string_view line, bool utf8, bool after_wrap_mark) {
  // With no start text and the wrap mark rule, neither bit could change the answer, so the search
  // is skipped.
  const uint16_t held = layout_.continuation == ContinuationRule::kAfterWrapMark &&
                                !layout_.has_start
                            ? 0
                            : TextsHeld(line, utf8);
  // A start text wins over every continuation rule: a marked start always opens a record.
  if (layout_.has_start && (held & kStartBit) != 0) return LineRole::kStart;
  bool continues = false;
  switch (layout_.continuation) {
    case ContinuationRule::kMarked:
      continues = (held & kContinuationBit) != 0;
      break;
    case ContinuationRule::kAfterWrapMark:
      continues = after_wrap_mark;
      break;
    case ContinuationRule::kNotStart:
      // Without a start text every line is a record of its own.
      continues = layout_.has_start;
      break;
    case ContinuationRule::kNone:
      break;
  }
  if (continues) return LineRole::kContinuation;
  // With a start given as well, a line that is neither ends the record.
  return layout_.has_start ? LineRole::kNeither : LineRole::kStart;
}

}  // namespace colsift
