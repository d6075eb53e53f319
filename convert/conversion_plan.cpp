#include "convert/conversion_plan.h"

#include <atomic>

#include <algorithm>

#include "convert/conversion_failure.h"
#include "patterns/line_patterns.h"
#include "patterns/pattern_scanner.h"
#include "text/text_case.h"
#include "text/text_decoder.h"
#include "platform/error_numbers.h"
#include "platform/run_error.h"
#include "core/step_number.h"
#include "core/step_table.h"
#include "platform/termination_signals.h"

namespace colsift {

int ConversionPlan::FirstUncutGroup(uint16_t triggered) const {
  for (size_t k = 0; k < groups.size(); ++k) {
    if ((triggered & (1u << k)) != 0 && !groups[k].CanBeCut()) return static_cast<int>(k);
  }
  return -1;
}

bool ConversionPlan::HasFormats() const {
  return std::any_of(groups.begin(), groups.end(), [](const GroupColumn& g) { return g.formatted; }) ||
         std::any_of(fields.begin(), fields.end(), [](const FieldColumn& f) { return f.formatted; });
}

bool ConversionPlan::Fills() const {
  return std::any_of(fields.begin(), fields.end(),
                     [](const FieldColumn& f) { return f.fill != FieldFill::kNoFill; });
}

bool ConversionPlan::FillsUp() const {
  return std::any_of(fields.begin(), fields.end(),
                     [](const FieldColumn& f) { return f.fill == FieldFill::kFromBelow; });
}

namespace {

// The fill of a field: its own rule, or the fill-down option where the rule leaves it to it.
FieldFill FillOf(const RowFormat& format, const ConversionOptions& options) {
  switch (format.fill) {
    case FillRule::kDownAlways:
      return FieldFill::kFromAbove;
    case FillRule::kNever:
      return FieldFill::kNoFill;
    case FillRule::kUpward:
      return FieldFill::kFromBelow;
    case FillRule::kAsOption:
      break;
  }
  return options.fill_down ? FieldFill::kFromAbove : FieldFill::kNoFill;
}

// A format whose cut is not by the row's columns may take its value from anywhere on a line.
bool CutsBeyondColumns(const RowFormat& format) {
  return format.cut != CutMethod::kColumns;
}

PatternTexts TextsOf(const ConversionSettings& settings) {
  PatternTexts texts;
  for (int k = 1; k <= kPhraseCount; ++k) {
    texts.phrases.at(static_cast<size_t>(k - 1)) = settings.exclusions.Phrase(k);
  }
  for (int row = 1; row <= kGroupRowsRead; ++row) {
    texts.triggers.at(static_cast<size_t>(row - 1)) = settings.GroupIdTable().Row(row).text;
  }
  return texts;
}

}  // namespace

void TakePatternHits(const ConversionPlan& plan, const PatternHits& hits, LineFacts& facts) {
  // Added to what the vector scan found of the plain texts.
  facts.excluded = facts.excluded || hits.phrases != 0;
  for (size_t row = 0; row < plan.column_of_row.size(); ++row) {
    const int column = plan.column_of_row[row];
    if (column >= 0 && ((hits.triggers >> row) & 1u) != 0) {
      facts.triggered = static_cast<uint16_t>(facts.triggered | (1u << column));
    }
  }
}

namespace {

// With the patterns option, the texts with no operator in them are searched for as plain
// phrases by the vector scan, three times as fast as the matcher; only the others are compiled.
struct SplitTexts {
  std::array<std::optional<std::string>, kPhraseCount> plain_phrases;
  std::array<std::optional<std::string>, kGroupRowsRead> plain_triggers;
  PatternTexts patterns;  // the texts left to the matcher
};

// The compiled patterns, or the first text that is no pattern.
struct CompileOutcome {
  std::shared_ptr<const LinePatterns> patterns;
  std::optional<PatternError> error;
};

// Compiles the texts left to the matcher: once a run, by its front door. A compile that runs
// out of memory throws bad_alloc.
CompileOutcome CompiledPatterns(const PatternTexts& texts) {
  LinePatterns::Compiled compiled = LinePatterns::Compile(texts);
  if (!compiled.errors.empty()) return {nullptr, compiled.errors.front()};
  return {std::make_shared<const LinePatterns>(*compiled.patterns), std::nullopt};
}

SplitTexts SplitPlainTexts(const ConversionSettings& settings) {
  SplitTexts split;
  split.patterns = TextsOf(settings);
  for (size_t k = 0; k < split.plain_phrases.size(); ++k) {
    std::string_view& text = split.patterns.phrases.at(k);
    split.plain_phrases[k] = PatternPlainText(PatternError::Owner::kPhrase, text);
    if (split.plain_phrases[k]) text = {};
  }
  for (size_t row = 0; row < split.plain_triggers.size(); ++row) {
    std::string_view& text = split.patterns.triggers.at(row);
    split.plain_triggers[row] = PatternPlainText(PatternError::Owner::kTrigger, text);
    if (split.plain_triggers[row]) text = {};
  }
  return split;
}

}  // namespace

ConversionSettings TextsInUtf8(const ConversionSettings& settings) {
  ConversionSettings decoded = settings;
  if (settings.options.code_page == CodePage::kBytes) return decoded;
  TextDecoder decoder(settings.options.code_page);
  decoder.StartInsideReport();  // a text never starts with a byte-order mark
  const auto decode = [&decoder](std::string& text) {
    std::string utf8;
    decoder.Decode(text, utf8);
    decoder.Flush(utf8);
    text = std::move(utf8);
  };
  for (std::string& phrase : decoded.exclusions.phrases) decode(phrase);
  for (ExtractTable& table : decoded.tables) {
    for (TableRow& row : table.rows) {
      decode(row.text);
      decode(row.format.cut_text);
      decode(row.format.ends_at);
      decode(row.format.join_text);
    }
  }
  decode(decoded.records.start_text);
  decode(decoded.records.continuation_text);
  decode(decoded.records.wrap_mark);
  return decoded;
}

namespace {
std::atomic<uint64_t> plans_made{0};
}  // namespace

uint64_t ConversionPlansMade() { return plans_made.load(std::memory_order_relaxed); }

namespace {

// The plan, or with the patterns option the first text that is no pattern (then `plan` is left
// half made and is not to be used).
std::optional<PatternError> BuildPlan(const ConversionSettings& given, ConversionPlan& plan) {
  const ConversionSettings settings = TextsInUtf8(given);
  const bool unicode = settings.options.code_page != CodePage::kBytes;
  const auto upper = [unicode](std::string_view text) {
    return unicode ? UnicodeUpperCase(text) : UpperCased(text);
  };
  plan.options = settings.options;
  plan.texts = settings;
  plan.row_values = std::make_shared<const RowValues>(settings);
  plan.column_of_row.fill(-1);
  auto note_reach = [&plan](int32_t start, int32_t length) {
    // The last column a cut can touch; 32767 + 32767 still fits an int32.
    const int32_t last = start + length - 1;
    if (start >= 1 && length >= 0 && last > 0) {
      plan.prefix_needed = std::max(plan.prefix_needed, static_cast<size_t>(last));
    }
  };

  // The texts the vector scan searches for: every phrase and trigger, or with the patterns
  // option those that stand for plain texts.
  std::array<std::optional<std::string>, kPhraseCount> phrases;
  std::array<std::optional<std::string>, kGroupRowsRead> triggers;
  if (plan.options.patterns) {
    SplitTexts split = SplitPlainTexts(settings);
    split.patterns.utf8 = unicode;
    CompileOutcome outcome = CompiledPatterns(split.patterns);
    if (outcome.error) return outcome.error;
    std::shared_ptr<const LinePatterns> compiled = std::move(outcome.patterns);
    if (!compiled->Empty()) {
      plan.line_patterns = std::move(compiled);
      // Patterns may look at any part of a line.
      plan.prefix_needed = kPatternsReach;
    }
    phrases = std::move(split.plain_phrases);
    triggers = std::move(split.plain_triggers);
  } else {
    for (int k = 1; k <= kPhraseCount; ++k) {
      const std::string_view trimmed = TrimSpaces(settings.exclusions.Phrase(k));
      if (!trimmed.empty()) phrases.at(static_cast<size_t>(k - 1)) = std::string(trimmed);
    }
    for (int row = 1; row <= kGroupRowsRead; ++row) {
      const std::string_view trimmed = TrimSpaces(settings.GroupIdTable().Row(row).text);
      if (!trimmed.empty()) triggers.at(static_cast<size_t>(row - 1)) = std::string(trimmed);
    }
  }

  for (size_t k = 0; k < phrases.size(); ++k) {
    if (phrases[k]) plan.patterns.push_back({upper(*phrases[k]), -1, static_cast<int>(k) + 1});
  }

  const ExtractTable& group_table = settings.GroupIdTable();
  for (int row = 1; row <= kGroupRowsRead; ++row) {
    const TableRow& r = group_table.Row(row);
    if (TrimSpaces(r.text).empty()) continue;
    const int column = static_cast<int>(plan.groups.size());
    plan.column_of_row.at(static_cast<size_t>(row - 1)) = column;
    if (const std::optional<std::string>& trigger = triggers.at(static_cast<size_t>(row - 1))) {
      plan.patterns.push_back({upper(*trigger), column});
    }
    GroupColumn group{r.start, r.length, r.type, row};
    group.formatted = !r.format.IsPlain();
    plan.groups.push_back(group);
    note_reach(r.start, r.length);
    if (CutsBeyondColumns(r.format)) plan.prefix_needed = std::max(plan.prefix_needed, kWordsReach);
  }

  const ExtractTable& field_table = settings.FieldTable();
  for (int row = 1; row <= kFieldRowsRead; ++row) {
    const TableRow& r = field_table.Row(row);
    if (r.start < 1 || r.length < 1) continue;
    FieldColumn field{static_cast<size_t>(r.start - 1), static_cast<size_t>(r.length), r.type};
    field.row = row;
    field.formatted = !r.format.IsPlain();
    field.fill = FillOf(r.format, settings.options);
    plan.fields.push_back(field);
    note_reach(r.start, r.length);
    if (CutsBeyondColumns(r.format)) plan.prefix_needed = std::max(plan.prefix_needed, kWordsReach);
  }

  RecordLayoutAttempt records = MakeRecordLayout(settings, unicode);
  if (records.error) return records.error;
  plan.records = std::move(records.layout);
  if (plan.records.on) {
    for (const FieldColumn& field : plan.fields) {
      plan.field_lines.push_back(FieldLinesOf(field_table.Row(field.row).format));
    }
  }

  // Words may lie anywhere on a line: cuts by words see this much of it.
  if (plan.options.words) plan.prefix_needed = std::max(plan.prefix_needed, kWordsReach);
  // A decoded line is tested again, phrases and triggers in all of it, as patterns are.
  if (unicode) plan.prefix_needed = std::max(plan.prefix_needed * 4, kPatternsReach);
  if (plan.records.on) {
    // A record keeps of each line what its cuts reach; its start and continuation texts and
    // its wrap mark are looked for as far as patterns look.
    plan.records.line_reach = std::max<size_t>(plan.prefix_needed, 1);
    plan.prefix_needed = std::max(plan.prefix_needed, kPatternsReach);
  }

  for (const Pattern& p : plan.patterns) {
    plan.longest_pattern = std::max(plan.longest_pattern, p.text.size());
  }
  plans_made.fetch_add(1, std::memory_order_relaxed);
  return std::nullopt;
}

}  // namespace

ConversionPlan MakeConversionPlan(const ConversionSettings& settings) {
  ConversionPlan plan;
  if (const std::optional<PatternError> error = BuildPlan(settings, plan)) {
    throw RunError(err::kIllegalFunctionCall, DescribePatternError(*error));
  }
  return plan;
}

SharedPlan MakeSharedPlan(const ConversionSettings& settings) {
  return std::make_shared<const ConversionPlan>(MakeConversionPlan(settings));
}

PlanAttempt TryMakeSharedPlan(const ConversionSettings& settings) {
  // A compile that fails for want of memory or in the library is the conversion failing, not
  // a text that is no pattern.
  StepScope scope(step::kConversion);
  try {
    auto plan = std::make_shared<ConversionPlan>();
    if (std::optional<PatternError> error = BuildPlan(settings, *plan)) return {nullptr, error};
    return {std::move(plan), std::nullopt};
  } catch (const SignalExit&) {
    throw;
  } catch (...) {
    throw ConversionFailure(std::current_exception());
  }
}

}  // namespace colsift

namespace colsift {

std::optional<PatternError> FirstPatternError(const ConversionSettings& given) {
  if (!given.options.patterns) return std::nullopt;
  // The texts exactly as MakeConversionPlan compiles them (decoded from the code page, the
  // plain ones left out): what passes converts.
  const ConversionSettings settings = TextsInUtf8(given);
  SplitTexts split = SplitPlainTexts(settings);
  split.patterns.utf8 = settings.options.code_page != CodePage::kBytes;
  // A compile that fails for want of memory or in the library is the conversion failing, not
  // a text that is no pattern.
  StepScope scope(step::kConversion);
  try {
    if (std::optional<PatternError> error = CompiledPatterns(split.patterns).error) return error;
    return MakeRecordLayout(settings, split.patterns.utf8).error;
  } catch (const SignalExit&) {
    throw;
  } catch (...) {
    throw ConversionFailure(std::current_exception());
  }
}

}  // namespace colsift
