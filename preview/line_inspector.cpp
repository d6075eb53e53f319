#include "preview/line_inspector.h"

#include "convert/line_transform.h"

namespace colsift {

LineInspector::LineInspector(const ConversionSettings& settings)
    : settings_(settings), plan_(MakeConversionPlan(settings)), scanner_(plan_.patterns) {
  for (int k = 1; k <= kPhraseCount; ++k) {
    const std::string_view phrase = TrimSpaces(settings.exclusions.Phrase(k));
    if (!phrase.empty()) phrases_.emplace_back(k, UpperCased(phrase));
  }
}

std::string LineInspector::SeenLine(std::string_view as_read) const {
  return LineAsConverted(as_read, settings_.options);
}

LineClass LineInspector::Classify(std::string_view seen) const {
  // The same two tests, in the same order, as the conversion loop makes.
  LineFacts facts;
  facts.printable = HasPrintable(seen.data(), seen.size());
  if (facts.printable && !scanner_.Empty()) scanner_.Scan(seen.data(), seen.size(), facts);
  return ClassOf(seen, facts);
}

LineClass LineInspector::ClassOf(std::string_view seen, const LineFacts& facts) const {
  LineClass result;
  result.kind = KindOf(facts);
  if (result.kind == LineKind::kExcluded) {
    // The scanner stops at the first phrase it meets in the line; the phrases are tried in
    // their numbered order.
    const std::string upper = UpperCased(seen);
    for (const auto& [number, phrase] : phrases_) {
      if (upper.find(phrase) != std::string::npos) {
        result.phrase = number;
        break;
      }
    }
  } else if (result.kind == LineKind::kTrigger) {
    for (size_t k = 0; k < plan_.groups.size(); ++k) {
      if ((facts.triggered & (1u << k)) != 0) {
        result.group_rows =
            static_cast<uint16_t>(result.group_rows | (1u << (plan_.groups[k].row - 1)));
      }
    }
  }
  return result;
}

}  // namespace colsift
