#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "propose/report_lines.h"

namespace colsift::propose {

// A column of the data lines, as the proposal will cut it.
struct ProposedColumn {
  size_t begin = 0;  // 0-based cell (a word number from 0 with words)
  size_t end = 0;    // one past its last cell (with words: the words it takes)
  int16_t type = 1;  // kTypeCharacter or kTypeNumeric
  std::string name;  // from the heading words above it, upper-cased, cut to 12
  size_t values = 0;         // data lines with a value in it
  size_t numbers = 0;        // of those, values that read as numbers
  size_t signed_values = 0;  // numbers with a sign behind, CR, DR or parentheses
  size_t no_number = 0;      // blanks and marks such as "-" in a number column
  size_t dittos = 0;         // ditto marks
  size_t blanks = 0;         // data lines with nothing in it
  size_t quotes = 0;         // values holding a double quote
  size_t leading_zeros = 0;  // values of a fixed width with a leading zero: a code
  std::string reason;
  int confidence = 0;
};

struct ColumnLayout {
  std::vector<ProposedColumn> columns;
  bool words = false;  // the columns move with their values: cut words, not columns
  std::string words_reason;
  size_t crossing = 0;  // data lines with a character in a gutter
  size_t first_crossing = 0;  // the first of them, 1-based in the sample; 0 for none
  size_t data_lines = 0;
  bool from_rule = false;  // the edges are those of a dashed rule under the headings
};

// Finds the data shape among the lines still kOther (the largest set of lines with one
// pattern of text and number chunks, and the lines that fit its columns), marks them kData,
// and lays out their columns from the gutters that stay blank down them. Empty when no line
// is left to be data.
ColumnLayout FindColumns(std::vector<ReportLine>& lines);

// Names the columns from the heading lines above the first data line of each stretch.
void NameColumns(const std::vector<ReportLine>& lines, ColumnLayout& layout);

}  // namespace colsift::propose
