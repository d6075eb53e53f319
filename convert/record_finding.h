#pragma once

#include <cstdint>

namespace colsift {

// What became of a data line when records span lines (RecordLines::IsOn), beyond being one of
// its record's lines: the lines a record does not take are dropped, and each is a finding of
// the check.
enum class RecordFinding : uint8_t {
  kNone,
  // With both a start and a continuation given, the line is neither: it ends the record
  // before it and is dropped.
  kNeitherLine,
  // A continuation with no record open: at the report's start, after a group id line, or
  // after a line that was neither.
  kBeforeStart,
  // A continuation of a record that holds its line limit already: the record is written as
  // it stands and every line up to the next start is dropped.
  kBeyondLimit,
};

}  // namespace colsift
