/*
 * Turns the class of a report line, and its place in a record, into what the preview draws: a
 * three-column mark, a phrase for the information line, a text colour and the columns to shade.
 * The functions keep no state and work only from their arguments. The overloads taking a
 * RecordPlace decide the record cases first and hand the other lines to the plain overloads.
 * ValueColumns goes back to the line's text and runs the plan's own row values over it, so the
 * shading follows the conversion's cut.
 */
#include "preview/line_marks.h"

#include <algorithm>

#include "editors/glyphs.h"
#include "screen/display_cells.h"
#include "text/ascii_text.h"
#include "text/text_decoder.h"
#include "screen/colour_map.h"
#include "screen/palette.h"

namespace colsift {
namespace {

// Report text by what the conversion does with the line: blank and excluded lines cyan,
// trigger lines bright green, data lines bright white.
constexpr int kDimLineFg = 3;
constexpr int kTriggerLineFg = 10;
constexpr int kDataLineFg = 15;

// Right-aligns a one-digit number so that the mark keeps its width: phrase 3 gives "X 3", phrase
// 12 gives "X12".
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
      // Clears the first row's bit and looks for others: rows 1 and 3 are bits 101, which leaves
      // 100, so the mark is "G1+".
      const bool several = (line.group_rows & ~(1u << (row - 1))) != 0;
      return several ? "G" + std::to_string(row) + "+" : "G" + TwoDigits(row);
    }
    case LineKind::kData:
      return " " + kMarker + " ";
  }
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

std::string MarkOf(const LineClass& line, const RecordPlace& place) {
  // The order of these tests matters: a drop outranks the line's kind, an excluded line keeps its
  // phrase even inside a record, and a line that both starts and ends its record gets the start
  // marker.
  if (place.dropped != RecordFinding::kNone) return " - ";
  if (!place.in_record || line.kind == LineKind::kExcluded) return MarkOf(line);
  if (place.Starts()) return " " + kMarker + " ";
  if (place.Last()) return " \xC0 ";  // a corner
  return " \xB3 ";                    // a bar
}

std::string KindText(const LineClass& line, const RecordPlace& place) {
  switch (place.dropped) {
    case RecordFinding::kNone:
      break;
    case RecordFinding::kNeitherLine:
      return "Dropped: neither a record start nor a continuation";
    case RecordFinding::kBeforeStart:
      return "Dropped: a continuation with no record started";
    case RecordFinding::kBeyondLimit:
      return "Dropped: past the record's line limit";
  }
  // A line inside a record but without a number in it is told by its kind, as in "Blank line in a
  // record".
  if (!place.in_record || place.line == 0) {
    return place.in_record ? KindText(line) + " in a record" : KindText(line);
  }
  const std::string of = std::to_string(place.lines) + (place.lines == 1 ? " line" : " lines");
  if (place.Starts()) return "Record start, " + of;
  return "Line " + std::to_string(place.line) + " of a record of " + std::to_string(place.lines);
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

std::pair<int, int> ValueColumns(const ConversionPlan& plan, int table, int row,
                                 std::string_view seen) {
  const TableRow& r = plan.texts.tables.at(static_cast<size_t>(table)).Row(row);
  if (r.format.IsPlain()) {
    // Start 5 and Length 3 give {5, 7}. The line's length is not looked at, so the range may reach
    // past its end.
    if (r.start < 1 || r.length < 1) return {0, 0};
    return {r.start, r.start + r.length - 1};
  }
  // The value is found in the line as the conversion sees it: decoded with a code page.
  const CodePage page = plan.options.code_page;
  // In an ASCII line bytes and columns coincide, so its offsets serve without decoding.
  const bool decoded = page != CodePage::kBytes && !IsAscii(seen);
  std::string text;
  if (decoded) {
    TextDecoder decoder(page);
    // The same decoding steps as in LineInspector::Classify, so both look at the same text.
    decoder.StartInsideReport();
    decoder.Decode(seen, text);
    decoder.Flush(text);
  }
  const std::string_view line = decoded ? std::string_view(text) : seen;
  const RowValue value = plan.row_values->Value(table, row, line);
  if (value.length == 0 || value.offset >= line.size()) return {0, 0};
  const size_t end = std::min(value.offset + value.length, line.size());
  // The offset is 0-based and the end exclusive, so only the first needs 1 added: offset 4 with
  // length 3 gives {5, 7}.
  if (!decoded) return {static_cast<int>(value.offset) + 1, static_cast<int>(end)};
  // Bytes of UTF-8 to the display columns the screen shows them in.
  const auto columns = [&line](size_t bytes) {
    return static_cast<int>(DisplayCells(line.substr(0, bytes)).size());
  };
  return {columns(value.offset) + 1, columns(end)};
}

}  // namespace colsift
