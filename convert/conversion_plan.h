#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_trim.h"
#include "settings/conversion_settings.h"

namespace colsift {

// Rows of each table that the conversion reads.
inline constexpr int kGroupRowsRead = kGroupRows;
inline constexpr int kFieldRowsRead = kFieldRows;

// A text searched for in the upper-cased line: a trimmed, upper-cased exclusion phrase or
// trigger sequence. Never empty.
struct Pattern {
  std::string text;
  int group_column = -1;  // index into ConversionPlan::groups; -1 for an exclusion phrase
};

// A group id row with a trigger sequence. Start and Length are kept as stored: a row that
// can't be cut only fails when it triggers.
struct GroupColumn {
  int32_t start = 0;
  int32_t length = 0;
  int16_t type = kTypeNone;
  int row = 0;  // the group id table row, 1..kGroupRowsRead

  // False for a Start below 1 or a negative Length: a line that triggers the row stops the
  // conversion with error 5.
  bool CanBeCut() const { return start >= 1 && length >= 0; }
};

// A field row with Start and Length of at least 1, as a 0-based byte range of the line.
struct FieldColumn {
  size_t offset = 0;
  size_t length = 0;
  int16_t type = kTypeNone;
};

// What the per-line work needs, derived once from the settings so that no line has to look at
// the tables again.
struct ConversionPlan {
  std::vector<Pattern> patterns;     // exclusion phrases, then trigger sequences
  std::vector<GroupColumn> groups;   // group rows with a trigger, in row order
  std::vector<FieldColumn> fields;   // usable field rows, in row order
  size_t prefix_needed = 0;          // bytes of a line that any cut can reach
  size_t longest_pattern = 0;
  ConversionOptions options;         // how values are written and group values kept

  // The first of the `triggered` group columns (bit k: column k) that can't be cut, or -1
  // when a line triggering them all is converted.
  int FirstUncutGroup(uint16_t triggered) const;
};

ConversionPlan MakeConversionPlan(const ConversionSettings& settings);

// The text with a to z turned into A to Z and every other byte unchanged.
std::string UpperCased(std::string_view text);

inline constexpr unsigned char UpperByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - ('a' - 'A')) : c;
}

}  // namespace colsift
