#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/conversion_plan.h"
#include "convert/line_builder.h"
#include "convert/pattern_scanner.h"
#include "settings/conversion_settings.h"

namespace colsift {

// What the conversion does with one line.
enum class LineKind { kBlank, kExcluded, kTrigger, kData };

struct LineClass {
  LineKind kind = LineKind::kBlank;
  int phrase = 0;           // kExcluded: the lowest-numbered phrase (1..12) the line holds
  uint16_t group_rows = 0;  // kTrigger: bit r - 1 for every group id table row r it triggers

  bool Triggers(int group_row) const {
    return kind == LineKind::kTrigger && (group_rows & (1u << (group_row - 1))) != 0;
  }
};

// Looks at single lines the way the conversion does, through the engine's own plan, scanner
// and line builder, so that what it reports for a line is what a conversion of the report
// does with that line.
class LineInspector {
 public:
  explicit LineInspector(const ConversionSettings& settings);
  LineInspector(const LineInspector&) = delete;
  LineInspector& operator=(const LineInspector&) = delete;

  // The line as the tests and cuts see it (the line as read, with the settings' line options
  // applied).
  std::string SeenLine(std::string_view as_read) const;

  // Class of a line as SeenLine gives it.
  LineClass Classify(std::string_view seen) const;

  // Takes the group values of a trigger line into `values` (ConversionPlan::groups order), as
  // the conversion would; other lines leave them. Throws RunError(5) when a triggered row can't
  // be cut (Start below 1, negative Length).
  void TakeGroupValues(std::string_view seen, GroupValues& values);

  // The delimited line, without its CR LF, that the conversion writes for the line when the
  // group values are `values`; nothing when it writes no line for it.
  std::optional<std::string> DelimitedLine(std::string_view seen, const GroupValues& values);

  // The group id table row (1..10) behind group column k of the plan.
  int GroupRowOfColumn(size_t k) const { return group_rows_.at(k); }
  size_t GroupColumnCount() const { return group_rows_.size(); }
  // True when the field table has a row that gives values, so data lines are written.
  bool WritesFields() const { return !plan_.fields.empty(); }

 private:
  LineFacts FactsOf(std::string_view seen) const;

  const ConversionSettings& settings_;
  ConversionPlan plan_;
  PatternScanner scanner_;
  LineBuilder builder_;
  std::vector<int> group_rows_;  // table row of each plan group column
  std::vector<std::pair<int, std::string>> phrases_;  // phrase number, trimmed upper-cased
  OutputBuffer out_;
};

}  // namespace colsift
