/*
 * Turns UTF-8 text into screen cells in stages: bytes become code points, marks are composed where
 * possible, and each remaining character takes as many cells as it has columns. Fitting to a width
 * and writing to the console both build on that one conversion, so they agree on where each column
 * falls.
 */
#include "screen/display_cells.h"

#include <utf8proc.h>

#include <cstdlib>
#include <memory>

#include "text/character_width.h"
#include "screen/screen_model.h"

namespace colsift {
namespace {

bool IsAscii(std::string_view text) {
  for (const char c : text) {
    // Plain char may be signed, and bytes from 0x80 up would then compare as negative.
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// The code points of `utf8`, a U+FFFD for each byte that begins no valid sequence.
std::u32string CodePoints(std::string_view utf8) {
  std::u32string points;
  points.reserve(utf8.size());
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(utf8.data());
  for (size_t i = 0; i < utf8.size();) {
    utf8proc_int32_t point = 0;
    const utf8proc_ssize_t length =
        utf8proc_iterate(bytes + i, static_cast<utf8proc_ssize_t>(utf8.size() - i), &point);
    if (length > 0) {
      points += static_cast<char32_t>(point);
      i += static_cast<size_t>(length);
    } else {
      points += U'\uFFFD';
      // Stepping a single byte keeps the loop moving and lets a valid sequence right after the bad
      // byte still be decoded.
      ++i;
    }
  }
  return points;
}

size_t ColumnsOf(std::u32string_view points) {
  size_t columns = 0;
  for (const char32_t point : points) columns += static_cast<size_t>(CharacterColumns(point));
  return columns;
}

// `points` composed as Unicode's canonical composition does, when that leaves every column
// where it was (conjoining jamo, say, would not).
std::u32string Composed(std::u32string points) {
  // Normalizing overwrites its buffer, so it works on a copy and `points` stays intact as the
  // fallback.
  std::u32string composed = points;
  const utf8proc_ssize_t length = utf8proc_normalize_utf32(
      reinterpret_cast<utf8proc_int32_t*>(composed.data()),
      static_cast<utf8proc_ssize_t>(composed.size()),
      static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
  if (length < 0) return points;
  composed.resize(static_cast<size_t>(length));
  return ColumnsOf(composed) == ColumnsOf(points) ? composed : points;
}

}  // namespace

std::u32string DisplayCells(std::string_view utf8) {
  // Each ASCII byte becomes one cell here, control characters included, with no width lookup.
  if (IsAscii(utf8)) return std::u32string(utf8.begin(), utf8.end());
  std::u32string points = CodePoints(utf8);
  bool marks = false;
  for (const char32_t point : points) marks = marks || CharacterColumns(point) == 0;
  // Must come before the loop below, which drops zero-width points: "e" plus U+0301 becomes one
  // "é" cell instead of a bare "e".
  if (marks) points = Composed(std::move(points));
  std::u32string cells;
  cells.reserve(points.size());
  for (const char32_t point : points) {
    const int columns = CharacterColumns(point);
    if (columns == 0) continue;
    cells += point;
    if (columns == 2) cells += kRightHalf;
  }
  return cells;
}

std::u32string DisplayCellsFitted(std::string_view utf8, size_t columns) {
  std::u32string cells = DisplayCells(utf8);
  if (cells.size() > columns) {
    // With `columns` 1, a wide character's two cells are cut to its first half, which then turns
    // into a blank.
    cells.resize(columns);
    // A wide character whose second column is cut off.
    if (columns > 0 && CharacterColumns(cells.back()) == 2) cells.back() = U' ';
  }
  cells.resize(columns, U' ');
  return cells;
}

void WriteCharacters(Console& console, std::string_view utf8) {
  console.WriteCells(DisplayCells(utf8));
}

}  // namespace colsift
