#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/code_page.h"

namespace colsift::propose {

// What a line of the sample is to the proposal.
enum class LineRole {
  kBlank,
  kRule,     // only -, =, * or _ (and blanks, bars, +)
  kHeading,  // repeats once a page, or stands over the columns before the data
  kTotal,    // a total or subtotal
  kGroup,    // a label and a value before a run of data lines
  kData,     // of the data shape
  kOther,    // outside the data shape, none of the above
};

// A run of non-blank cells separated from the next by two blanks or more.
struct Chunk {
  size_t begin = 0;  // 0-based cell
  size_t end = 0;    // one past the last cell
  bool number = false;
};

struct ReportLine {
  std::string text;    // as the conversion tests it (form feeds dropped, tabs expanded)
  std::string upper;   // `text` with a to z upper-cased: what phrases are compared with
  std::string cells;   // one byte a display column (report_text.h)
  // The byte of `text` each cell starts at, and its end (a sampled line is far shorter than
  // 4 GiB).
  std::vector<uint32_t> offsets;
  std::vector<Chunk> chunks;
  std::vector<std::pair<size_t, size_t>> words;  // runs of cells other than blanks: [begin, end)
  std::string shape;   // the classes of its chunks: N a number, T text
  std::string key;  // trimmed, runs of digits as one '9' and of blanks as one: the same line
                   // with a changing number
  size_t stretch = 0;  // the stretch of the sample it lies in
  LineRole role = LineRole::kBlank;
  std::string reason;  // for kHeading, kTotal: why
};

// A value as the number columns of reports print it: digits with '.' and ',', a sign in
// front or behind, CR or DR behind, or parentheses around it.
bool LooksNumeric(std::string_view value);
// Holds no digit and is a blank or a mark for "no number": "-", ".", "--".
bool NoNumber(std::string_view value);
// ", '' or "ditto" in any case.
bool IsDitto(std::string_view value);
// Blanks at both ends removed.
std::string_view Trimmed(std::string_view text);
std::string UpperAscii(std::string_view text);

// The word of a total line the line holds (TOTAL, SUBTOTAL, GRAND, COUNT), upper-cased; empty
// when it holds none.
std::string TotalWordOf(const ReportLine& line);

// The lines of the sample read for columns, with their chunks, shapes and keys, as the
// conversion sees them with form feeds dropped and tabs expanded (the proposal switches both
// on when the report holds them); roles are left kBlank, kRule or kOther.
std::vector<ReportLine> ReadLines(const std::vector<std::string>& lines,
                                  const std::vector<size_t>& stretch_starts, CodePage code_page);

// Marks the lines that repeat once a page (the same text, or with a changing number) as
// kHeading; returns the number of pages that the most frequent of them shows.
size_t MarkPageHeadings(std::vector<ReportLine>& lines);

}  // namespace colsift::propose
