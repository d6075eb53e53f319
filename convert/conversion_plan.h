#pragma once

#include <cstddef>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/record_layout.h"
#include "formats/row_values.h"
#include "patterns/line_patterns.h"
#include "patterns/pattern_scanner.h"
#include "text/text_case.h"
#include "text/text_trim.h"
#include "settings/conversion_settings.h"

namespace colsift {

// Rows of each table that the conversion reads.
inline constexpr int kGroupRowsRead = kGroupRows;
inline constexpr int kFieldRowsRead = kFieldRows;

// How much of a line cuts by words see (a line longer than the read block is not held whole).
inline constexpr size_t kWordsReach = size_t{1} << 20;

// A group id row with a trigger sequence. Start and Length are kept as stored: a row that
// can't be cut only fails when it triggers.
struct GroupColumn {
  int32_t start = 0;
  int32_t length = 0;
  int16_t type = kTypeNone;
  int row = 0;  // the group id table row, 1..kGroupRowsRead
  // The row has a format: its value is cut and written by the plan's row_values.
  bool formatted = false;

  // False for a Start below 1 or a negative Length: a line that triggers the row stops the
  // conversion with error 5.
  bool CanBeCut() const { return start >= 1 && length >= 0; }
};

// Where a blank value of a field comes from, its fill rule and the fill-down option decided.
enum class FieldFill : uint8_t {
  kNoFill,     // it stays blank
  kFromAbove,  // the last value above it since the last group id line (a ditto mark too)
  kFromBelow,  // the next value below it, at most kFillUpReach lines down
};

// A field row with Start and Length of at least 1, as a 0-based byte range of the line.
struct FieldColumn {
  size_t offset = 0;
  size_t length = 0;
  int16_t type = kTypeNone;
  int row = 0;  // the field table row, 1..kFieldRowsRead
  // The row has a format: its value is cut and written by the plan's row_values.
  bool formatted = false;
  FieldFill fill = FieldFill::kNoFill;
};

// What the per-line work needs, derived once from the settings so that no line has to look at
// the tables again.
class LinePatterns;

struct ConversionPlan {
  // Exclusion phrases, then trigger sequences, for the plain search; none with the patterns
  // option, whose compiled texts are line_patterns instead.
  std::vector<Pattern> patterns;
  std::shared_ptr<const LinePatterns> line_patterns;
  // For the patterns' trigger hits: the group column of each group id table row, -1 for none.
  std::array<int, kGroupRowsRead> column_of_row{};
  std::vector<GroupColumn> groups;   // group rows with a trigger, in row order
  std::vector<FieldColumn> fields;   // usable field rows, in row order
  size_t prefix_needed = 0;          // bytes of a line that any cut can reach
  size_t longest_pattern = 0;
  ConversionOptions options;         // how values are written and group values kept
  // The settings with their texts decoded into UTF-8 (TextsInUtf8), for the header line.
  ConversionSettings texts;
  // Each row's cut and format, compiled from `texts`: the values of rows that have a format.
  std::shared_ptr<const RowValues> row_values;
  // How records lie over lines; off for one line a record. With it on, `field_lines` holds
  // the lines of a record each field is cut from, one a field.
  RecordLayout records;
  std::vector<FieldLines> field_lines;

  // Some row of either table has a format: lines are written by the rules, each value found
  // first. Without one the conversion takes the paths it has always taken.
  bool HasFormats() const;
  // Some field takes its blank values from other lines: every line depends on the lines
  // around it, so the report is converted in one pass.
  bool Fills() const;
  bool FillsUp() const;
  // Records span lines: a line's output waits for the lines after it.
  bool HasRecords() const { return records.on; }
  // A record start is known from its own line (a start text, or a continuation text
  // without one): a report of records may be cut at a start into pieces converted apart.
  bool RecordStartsStandAlone() const {
    return records.on && (records.has_start || records.continuation == ContinuationRule::kMarked);
  }

  // The first of the `triggered` group columns (bit k: column k) that can't be cut, or -1
  // when a line triggering them all is converted.
  int FirstUncutGroup(uint16_t triggered) const;
};

// Throws RunError(kIllegalFunctionCall) naming the first text that is no pattern, when the
// patterns option is on (FirstPatternError finds that first). With a code page the texts are
// taken as TextsInUtf8 gives them, and phrases and triggers upper-cased by Unicode's simple
// case mapping.
ConversionPlan MakeConversionPlan(const ConversionSettings& settings);

// A plan made once at the front door of a run and shared, read-only, by everything that works
// on the run's lines: every worker, every summary of a chunk, every observer.
using SharedPlan = std::shared_ptr<const ConversionPlan>;
SharedPlan MakeSharedPlan(const ConversionSettings& settings);

// The run's plan, or the first text that is no pattern when one is (then no plan).
struct PlanAttempt {
  SharedPlan plan;
  std::optional<PatternError> error;
};
// MakeSharedPlan for the front door of a run, which refuses a text that is no pattern in its
// own step before any file is opened: that text is given back, not thrown. A compile that
// fails on its own (out of memory, the library) throws the RunError that ConversionFailure
// gives, with the conversion's step in force.
PlanAttempt TryMakeSharedPlan(const ConversionSettings& settings);

// How many plans have been made in this process (a description refused for a text that is
// no pattern makes none), so that tests can see a run make
// only one.
uint64_t ConversionPlansMade();

// The settings with their phrases, group id texts, field descriptions, the texts of row
// formats (delimiters, patterns, ends-at characters, join texts) and of the record layout
// (start, continuation, wrap mark), kept in the report's
// code page, decoded into UTF-8 as the report's lines are; the same settings with bytes as
// they are.
ConversionSettings TextsInUtf8(const ConversionSettings& settings);

// With the patterns option, the first phrase or group row text that can't be compiled and what
// is wrong with it; nothing when all can, or without the option. The texts are compiled as
// MakeConversionPlan compiles them (what passes converts), and the compile is dropped: a run
// that goes on to convert makes its plan with TryMakeSharedPlan instead.
// A compile that fails on its own (out of memory, the library) throws the RunError that
// ConversionFailure gives, with the conversion's step in force.
std::optional<PatternError> FirstPatternError(const ConversionSettings& settings);

struct LineFacts;
struct PatternHits;
// Adds to `facts` the exclusion and the triggers the patterns found in the line.
void TakePatternHits(const ConversionPlan& plan, const PatternHits& hits, LineFacts& facts);

// How much of a line patterns see (a line longer than the read block is not held whole).
inline constexpr size_t kPatternsReach = size_t{1} << 20;

}  // namespace colsift
