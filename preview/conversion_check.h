#pragma once

#include <array>
#include <memory>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/line_observer.h"
#include "platform/byte_stream.h"
#include "settings/conversion_settings.h"

namespace colsift {

// One doubt about a line's values: what was found ("field 3 (N) holds letters") and, when an
// option or another description would settle it, that ("--signs").
struct SuspectFinding {
  std::string text;
  std::string hint;
  bool operator==(const SuspectFinding&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const SuspectFinding& finding) {
  return out << finding.text << " [" << finding.hint << "]";
}

// A line of a suspect record as the conversion saw it (cut to kShownBytes).
struct RecordLineText {
  static constexpr size_t kShownBytes = 200;
  uint64_t line = 0;
  std::string text;
  bool operator==(const RecordLineText&) const = default;
};

// A line, or when records span lines a record, whose values may not come out as meant.
struct SuspectLine {
  static constexpr size_t kMostLinesListed = 60;

  uint64_t line = 0;  // for a record, its start line
  std::vector<SuspectFinding> findings;  // every doubt found in it, what breaks an import first
  // When records span lines: the record (0 for a line the record rules drop, which belongs to
  // none), and its lines, blank and excluded lines inside it too, the first kMostLinesListed.
  uint64_t record = 0;
  std::vector<RecordLineText> lines{};
  uint64_t lines_not_listed = 0;
};

// What a conversion of a report with the current settings would do, found without writing.
struct CheckSummary {
  static constexpr size_t kMostSuspects = 20;

  uint64_t lines_read = 0;
  uint64_t blank = 0;
  uint64_t excluded = 0;
  std::array<uint64_t, kPhraseCount> by_phrase{};  // by phrase number - 1
  uint64_t triggers = 0;
  std::array<uint64_t, kGroupRows> by_group_row{};  // by group id table row - 1
  uint64_t written = 0;
  uint64_t skipped = 0;  // data lines that give no output line (no usable field row)
  uint64_t suspect_count = 0;        // every suspect line
  std::vector<SuspectLine> suspects;  // the first kMostSuspects of them
  // Set when a trigger line has a group row that can't be cut: the conversion would stop
  // there with error 5, and so does the check.
  uint64_t stopped_at_line = 0;
  int stopped_group_row = 0;
  // With a code page: the lines holding bytes not valid in it, each written as U+FFFD.
  uint64_t replaced = 0;
  // Doubts about a field over the whole report rather than one line (a column filled down
  // where it is mostly empty), in row order.
  std::vector<SuspectFinding> field_findings;
  // When records span lines (RecordLines::IsOn): suspects are records, `written` counts the
  // records written and `skipped` those that give no output line.
  bool records_on = false;
  uint64_t record_lines = 0;    // the data lines of the records written
  uint64_t records_cut = 0;     // records that reached their line limit with more to come
  uint64_t neither_lines = 0;   // dropped: with a start and a continuation given, neither
  uint64_t before_start = 0;    // dropped: a continuation with no record open
  uint64_t beyond_limit = 0;    // dropped: continuations past a record's line limit
};

// Why the values a data line gives may be wrong, nothing when nothing looks wrong. First what
// breaks an import: a double quote in a character value without quote doubling, a comma in an
// untyped value, bytes a database rejects (text that is not UTF-8, which PostgreSQL refuses). Then what
// a database takes but reads wrong: a value its row's format can't find (no match of its
// pattern, no such delimited piece) or a date that is not valid; a numeric value that is blank,
// has no digit, holds a decimal comma where the row reads a decimal point, holds letters or a
// sign the conversion drops; a value that a non-blank column just outside its range may have
// cut short; a tab or a leading form feed that shifts the columns. A comma inside a quoted
// character value is read right and is no doubt. `seen` is the line as the conversion sees it.
std::vector<SuspectFinding> SuspectFindings(const ConversionSettings& settings,
                                            std::string_view seen);
// SuspectFindings with the plan made of `settings`: of the field rows when `fields` (a line
// that is written), and of the group id table rows in `group_rows` (bit r - 1 for row r, the
// rows a trigger line sets).
std::vector<SuspectFinding> SuspectFindings(const ConversionSettings& settings,
                                            const ConversionPlan& plan, std::string_view seen,
                                            bool fields, uint16_t group_rows);

class CheckObserver;

// Sums up the decisions of an observed conversion as the check does, for a run that converts
// and checks the same lines in one pass.
class CheckCounter : public LineObserver {
 public:
  explicit CheckCounter(const ConversionSettings& settings);
  // With the plan the run made of `settings`.
  CheckCounter(const ConversionSettings& settings, SharedPlan plan);
  ~CheckCounter() override;
  void Observe(const LineDecision& line) override;
  const CheckSummary& Summary() const;

 private:
  std::unique_ptr<CheckObserver> observer_;
};

// Runs the conversion engine over the report from its first line, writing nothing, and sums
// up what it does with each line.
CheckSummary CheckReport(const ConversionSettings& settings, ByteSource& report);
// CheckReport with the plan its caller made of `settings`, before it opened the report.
CheckSummary CheckReport(const ConversionSettings& settings, const SharedPlan& plan,
                         ByteSource& report);

}  // namespace colsift
