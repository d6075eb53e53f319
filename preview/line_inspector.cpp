#include "preview/line_inspector.h"

#include <algorithm>
#include <utility>

#include "text/ascii_text.h"
#include "text/line_columns.h"
#include "convert/line_transform.h"
#include "text/text_case.h"
#include "text/text_decoder.h"

namespace colsift {

LineInspector::LineInspector(SharedPlan plan) : plan_(std::move(plan)), scanner_(plan_->patterns) {
  if (plan_->line_patterns) matcher_ = std::make_unique<PatternMatcher>(*plan_->line_patterns);
  // The phrases the vector scan looks for, in their numbered order (with the patterns option,
  // those that stand for plain texts).
  for (const Pattern& pattern : plan_->patterns) {
    if (pattern.group_column < 0) phrases_.emplace_back(pattern.phrase, pattern.text);
  }
  std::sort(phrases_.begin(), phrases_.end());
}

std::string LineInspector::SeenLine(std::string_view as_read) const {
  return LineAsConverted(as_read, plan_->options);
}

LineClass LineInspector::Classify(std::string_view seen) const {
  const CodePage page = plan_->options.code_page;
  if (page != CodePage::kBytes && !IsAscii(seen)) {
    // As the conversion tests a decoded line: its characters, upper-cased by Unicode.
    TextDecoder decoder(page);
    decoder.StartInsideReport();
    std::string text;
    decoder.Decode(seen, text);
    decoder.Flush(text);
    LineFacts facts;
    facts.printable = HasVisibleCharacter(text);
    if (facts.printable && !scanner_.Empty()) {
      const std::string upper = UnicodeUpperCase(text);
      scanner_.Scan(upper.data(), upper.size(), facts);
    }
    if (facts.printable && !facts.excluded && matcher_) {
      TakePatternHits(*plan_, matcher_->Match(text), facts);
    }
    return ClassOf(text, facts);
  }
  // The same two tests, in the same order, as the conversion loop makes.
  LineFacts facts;
  facts.printable = HasPrintable(seen.data(), seen.size());
  if (facts.printable && !scanner_.Empty()) scanner_.Scan(seen.data(), seen.size(), facts);
  if (facts.printable && !facts.excluded && matcher_) {
    TakePatternHits(*plan_, matcher_->Match(seen), facts);
  }
  return ClassOf(seen, facts);
}

LineClass LineInspector::ClassOf(std::string_view seen, const LineFacts& facts) const {
  LineClass result;
  result.kind = KindOf(facts);
  if (result.kind == LineKind::kExcluded) {
    // The scanner stops at the first phrase it meets in the line; the phrases are tried in
    // their numbered order, the plain ones and the patterns alike.
    const std::string upper =
        plan_->options.code_page == CodePage::kBytes ? UpperCased(seen) : UnicodeUpperCase(seen);
    for (const auto& [number, phrase] : phrases_) {
      if (upper.find(phrase) != std::string::npos) {
        result.phrase = number;
        break;
      }
    }
    if (matcher_) {
      const uint16_t hits = matcher_->Match(seen).phrases;
      for (int k = 0; k < kPhraseCount && (result.phrase == 0 || k + 1 < result.phrase); ++k) {
        if (((hits >> k) & 1u) != 0) {
          result.phrase = k + 1;
          break;
        }
      }
    }
  } else if (result.kind == LineKind::kTrigger) {
    for (size_t k = 0; k < plan_->groups.size(); ++k) {
      if ((facts.triggered & (1u << k)) != 0) {
        result.group_rows =
            static_cast<uint16_t>(result.group_rows | (1u << (plan_->groups[k].row - 1)));
      }
    }
  }
  return result;
}

}  // namespace colsift
