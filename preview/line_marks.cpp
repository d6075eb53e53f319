/*
 * Turns the class the conversion gives a line into its mark, its wording and its text colour in
 * the preview. All three start from the line's kind. Mark and wording also read the phrase number
 * or the group row bits, which hold meaning only for excluded and trigger lines.
 */
#include "preview/line_marks.h"

#include "editors/glyphs.h"
#include "screen/colour_map.h"
#include "screen/palette.h"

namespace colsift {
namespace {

// Report text by what the conversion does with the line: blank and excluded lines cyan,
// trigger lines bright green, data lines bright white.
constexpr int kDimLineFg = 3;
constexpr int kTriggerLineFg = 10;
constexpr int kDataLineFg = 15;

// Pads on the left, so phrase 3 gives "X 3" and phrase 12 gives "X12", both three columns wide.
std::string TwoDigits(int number) {
  std::string text = std::to_string(number);
  return text.size() < 2 ? " " + text : text;
}

// The first group id table row of a trigger line.
int FirstGroupRow(const LineClass& line) {
  for (int row = 1; row <= kGroupRows; ++row) {
    if (line.Triggers(row)) return row;
  }
  return 0;
}

}  // namespace

std::string MarkOf(const LineClass& line) {
  switch (line.kind) {
    case LineKind::kBlank:
      return "   ";
    case LineKind::kExcluded:
      return "X" + TwoDigits(line.phrase);
    case LineKind::kTrigger: {
      const int row = FirstGroupRow(line);
      // Clears the first row's bit and looks for others: rows 1 and 3 are bits 101, 100 remains,
      // and the mark is "G1+".
      const bool several = (line.group_rows & ~(1u << (row - 1))) != 0;
      return several ? "G" + std::to_string(row) + "+" : "G" + TwoDigits(row);
    }
    case LineKind::kData:
      return " " + kMarker + " ";
  }
  // Reached only by a kind outside the four cases.
  return "   ";
}

std::string KindText(const LineClass& line) {
  switch (line.kind) {
    case LineKind::kBlank:
      return "Blank line";
    case LineKind::kExcluded:
      return "Excluded by phrase " + std::to_string(line.phrase);
    case LineKind::kTrigger: {
      std::string rows;
      for (int row = 1; row <= kGroupRows; ++row) {
        if (line.Triggers(row)) rows += (rows.empty() ? "" : ",") + std::to_string(row);
      }
      return "Group id line of row " + rows;
    }
    case LineKind::kData:
      return "Data line";
  }
  return {};
}

int TextColor(LineKind kind) {
  switch (kind) {
    case LineKind::kBlank:
    case LineKind::kExcluded:
      return C(kDimLineFg);
    case LineKind::kTrigger:
      return C(kTriggerLineFg);
    case LineKind::kData:
      return C(kDataLineFg);
  }
  return C(kWindowFg);
}

}  // namespace colsift
