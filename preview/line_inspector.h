#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "convert/conversion_plan.h"
#include "engine/line_observer.h"
#include "patterns/line_patterns.h"
#include "patterns/pattern_scanner.h"
#include "settings/conversion_settings.h"

namespace colsift {

// What the conversion does with a line, in the terms of the tables.
struct LineClass {
  LineKind kind = LineKind::kBlank;
  int phrase = 0;           // kExcluded: the lowest-numbered phrase (1..12) the line holds
  uint16_t group_rows = 0;  // kTrigger: bit r - 1 for every group id table row r it triggers

  bool Triggers(int group_row) const {
    return kind == LineKind::kTrigger && (group_rows & (1u << (group_row - 1))) != 0;
  }
};

// Looks at single lines the way the conversion does, through the engine's own plan and
// scanner, for the lines of the preview that no conversion passes. The plan is its caller's,
// the one the engine it stands beside runs with.
class LineInspector {
 public:
  explicit LineInspector(SharedPlan plan);
  LineInspector(const LineInspector&) = delete;
  LineInspector& operator=(const LineInspector&) = delete;

  // The line as the tests and cuts see it (the line as read, with the settings' line options
  // applied).
  std::string SeenLine(std::string_view as_read) const;

  // Class of a line as SeenLine gives it; with a code page, of the line decoded.
  LineClass Classify(std::string_view seen) const;
  // Class of a line whose facts the engine found (with a code page, as it decoded the line).
  LineClass ClassOf(std::string_view seen, const LineFacts& facts) const;

  // True when the field table has a row that gives values, so data lines are written.
  bool WritesFields() const { return !plan_->fields.empty(); }

 private:
  const SharedPlan plan_;
  PatternScanner scanner_;
  // With the patterns option; its working memory changes with every line looked at.
  std::unique_ptr<PatternMatcher> matcher_;
  std::vector<std::pair<int, std::string>> phrases_;  // phrase number, trimmed upper-cased
};

}  // namespace colsift
