#pragma once

#include <cstdint>
#include <string_view>

#include "convert/line_builder.h"
#include "convert/record_finding.h"
#include "patterns/pattern_scanner.h"

namespace colsift {

// What the conversion does with one line.
enum class LineKind { kBlank, kExcluded, kTrigger, kData };

// The kind that the tests before output give a line, in the order the engine applies them:
// a blank line is nothing else, an exclusion phrase wins over a trigger.
inline LineKind KindOf(const LineFacts& facts) {
  if (!facts.printable) return LineKind::kBlank;
  if (facts.excluded) return LineKind::kExcluded;
  return facts.triggered != 0 ? LineKind::kTrigger : LineKind::kData;
}

// The engine's decision on one line, as it made it. The views, `values` and `filled` are valid
// only during the call that hands the decision over.
struct LineDecision {
  uint64_t number = 0;    // 1-based within the source
  std::string_view seen;  // as the tests and cuts saw it (for a very long line, its prefix)
  LineFacts facts;
  LineKind kind = LineKind::kBlank;
  bool wrote = false;         // a delimited line was written for it
  std::string_view written;   // that line, without its CR LF
  // A group id table row the line triggers that can't be cut: the conversion stops here with
  // error 5, and this is the last decision. 0 when it goes on.
  int uncut_row = 0;
  const GroupValues* values = nullptr;  // the group values after the line
  // The filled values after the line: with fill-down, what blank fields below it take.
  const FilledValues* filled = nullptr;
  // With a code page: some bytes of the line are not valid in it and were decoded as U+FFFD.
  bool replaced = false;
  // An excluded line longer than the read block, whose `seen` is only its start: the
  // lowest-numbered plain exclusion phrase anywhere in it. 0 for every other line.
  int long_line_phrase = 0;
  // With a field that fills up: the data line was held, waiting for a value printed below it
  // or behind a line that waited, and its decision comes when it is written (decisions still
  // come in line order; `values` and `filled` are as they were after the line).
  bool held = false;
  // The fields (bit k: ConversionPlan::fields[k]) that waited for a value below and were
  // written empty, and why: the bound of kFillUpReach lines, a group id line or the end.
  uint32_t unfilled = 0;
  FillUpEnd unfilled_by = FillUpEnd::kFilled;
  // No value came for a blank within kFillUpReach lines below it: a finding of the check.
  // A group id line or the end of the report ending the wait is none (the group has no value
  // there, as a field filled down has none at a group's first line).
  bool FillUpBoundReached() const { return unfilled != 0 && unfilled_by == FillUpEnd::kBound; }

  // When records span lines (the plan's records are on). A record is written as one line once
  // its last line is read, so the decisions of its lines (blank and excluded lines between
  // them included) are held and handed over together, still in line order, once it is
  // written: its start line's decision then has `wrote` and `written` (the record's line);
  // its other lines have neither. Without records every line is a record of its own and
  // these keep their defaults.
  //
  // The record the line belongs to, 1-based in the source's order of records; 0 for a line
  // of none (a line dropped, a group id line that is not written, a blank or excluded line
  // between records).
  uint64_t record = 0;
  // Its line within the record: 1 for the start, 2 and on for continuations; 0 for a line that
  // is not counted (blank, excluded) or belongs to no record.
  int record_line = 0;
  // A data line the record rules dropped, and why; kNone for every other line.
  RecordFinding record_finding = RecordFinding::kNone;
  // On a record's start line only: the data lines it holds, the fields (bit k:
  // ConversionPlan::fields[k]) whose line it lacks (their value blank, then filled as a
  // blank value is, if the field fills), and whether
  // it reached its line limit with more continuation lines to come (those are dropped, each
  // with kBeyondLimit).
  int record_lines = 0;
  uint32_t missing_lines = 0;
  bool record_cut = false;
  bool StartsRecord() const { return record != 0 && record_line == 1; }
};

// Told of every line of an observed conversion, in order (the check, the preview).
class LineObserver {
 public:
  virtual ~LineObserver() = default;
  virtual void Observe(const LineDecision& line) = 0;
};

}  // namespace colsift
