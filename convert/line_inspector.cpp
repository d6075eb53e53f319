/*
 * Answers for a single line what a conversion would do with it, by running the engine's plan,
 * scanner and builder on that line alone. FactsOf supplies the facts on which Classify,
 * TakeGroupValues and DelimitedLine branch, and they expect text already prepared by SeenLine. The
 * last two share the builder and the scratch buffer, so each loads the caller's group values
 * before Apply instead of relying on the call before.
 */
#include "convert/line_inspector.h"

#include "convert/line_transform.h"

namespace colsift {

LineInspector::LineInspector(const ConversionSettings& settings)
    : settings_(settings),
      plan_(MakeConversionPlan(settings)),
      scanner_(plan_.patterns),
      builder_(plan_) {
  // Blank rows are skipped, so an index here is a plan column, not a table row: texts in rows 2
  // and 5 alone give {2, 5}.
  for (int row = 1; row <= kGroupRowsRead; ++row) {
    if (!TrimSpaces(settings.GroupIdTable().Row(row).text).empty()) group_rows_.push_back(row);
  }
  for (int k = 1; k <= kPhraseCount; ++k) {
    const std::string_view phrase = TrimSpaces(settings.exclusions.Phrase(k));
    if (!phrase.empty()) phrases_.emplace_back(k, UpperCased(phrase));
  }
}

std::string LineInspector::SeenLine(std::string_view as_read) const {
  return LineAsConverted(as_read, settings_.options);
}

LineFacts LineInspector::FactsOf(std::string_view seen) const {
  // The same two tests, in the same order, as the conversion loop makes.
  LineFacts facts;
  facts.printable = HasPrintable(seen.data(), seen.size());
  if (facts.printable && !scanner_.Empty()) scanner_.Scan(seen.data(), seen.size(), facts);
  return facts;
}

LineClass LineInspector::Classify(std::string_view seen) const {
  const LineFacts facts = FactsOf(seen);
  LineClass result;
  if (!facts.printable) return result;
  if (facts.excluded) {
    result.kind = LineKind::kExcluded;
    // The scanner stops at the first phrase it meets in the line; the phrases are tried in
    // their numbered order.
    const std::string upper = UpperCased(seen);
    // Filled in ascending order, so the first hit is the lowest number; with no hit the phrase
    // stays 0.
    for (const auto& [number, phrase] : phrases_) {
      if (upper.find(phrase) != std::string::npos) {
        result.phrase = number;
        break;
      }
    }
    return result;
  }
  if (facts.triggered != 0) {
    result.kind = LineKind::kTrigger;
    for (size_t k = 0; k < group_rows_.size(); ++k) {
      if ((facts.triggered & (1u << k)) != 0) {
        // With group_rows_ {2, 5}, scanner bit 1 stands for row 5 and sets result bit 4.
        result.group_rows = static_cast<uint16_t>(result.group_rows |
                                                  (1u << (group_rows_[k] - 1)));
      }
    }
    return result;
  }
  result.kind = LineKind::kData;
  return result;
}

void LineInspector::TakeGroupValues(std::string_view seen, GroupValues& values) {
  const LineFacts facts = FactsOf(seen);
  if (!facts.printable || facts.excluded || facts.triggered == 0) return;
  builder_.SetValues(values);
  out_.clear();
  builder_.Apply(seen, facts, out_);
  // Not reached when Apply throws, so the caller's values then stay as they were.
  values = builder_.Values();
}

std::optional<std::string> LineInspector::DelimitedLine(std::string_view seen,
                                                        const GroupValues& values) {
  const LineFacts facts = FactsOf(seen);
  if (!facts.printable || facts.excluded || facts.triggered != 0) return std::nullopt;
  builder_.SetValues(values);
  out_.clear();
  if (!builder_.Apply(seen, facts, out_)) return std::nullopt;
  std::string_view line = out_.view();
  if (line.size() >= 2) line.remove_suffix(2);  // the CR LF
  // Copied, because the next call clears the buffer under the view.
  return std::string(line);
}

}  // namespace colsift
