#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_stream.h"
#include "settings/conversion_settings.h"

namespace colsift {

// A line whose values may not come out as meant.
struct SuspectLine {
  uint64_t line = 0;
  std::string reason;  // the first doubt found in the line, e.g. "field 3 (N) holds letters"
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
};

// Why the values a data line gives may be wrong, or "" when nothing looks wrong: a numeric
// value with no digit or with letters, a character value holding a double quote or a comma, an
// untyped value holding a comma, a value that a non-blank column just outside its range may
// have cut short. `seen` is the line as the conversion sees it.
std::string SuspectReason(const ConversionSettings& settings, std::string_view seen);

// Runs the conversion engine over the report from its first line, writing nothing, and sums
// up what it does with each line.
CheckSummary CheckReport(const ConversionSettings& settings, ByteSource& report);

}  // namespace colsift
