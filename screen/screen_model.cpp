/*
 * Turns drawing calls into changes to a grid of cells held row by row. Text goes through NextCell,
 * which wraps, scrolls if needed, stamps the current colours and advances the cursor; the writer
 * then fills in the byte or character. Cursor, colours and window outlast each write, so the order
 * of calls decides where and how text lands.
 */
#include "screen/screen_model.h"

#include <algorithm>

#include "text/character_width.h"
#include "platform/error_numbers.h"
#include "platform/run_error.h"
#include "screen/cp437.h"

namespace colsift {
namespace {

// Callers check before they assign, so a refused call leaves cursor, colours and window unchanged.
void Require(bool ok) {
  if (!ok) throw RunError(err::kIllegalFunctionCall);
}

}  // namespace

ScreenModel::ScreenModel() = default;

void ScreenModel::SetColors(int foreground, int background) {
  Require(foreground >= 0 && foreground <= 31 && background >= 0 && background <= 7);
  foreground_ = foreground;
  background_ = background;
}

void ScreenModel::SetForeground(int foreground) { SetColors(foreground, background_); }

void ScreenModel::MoveCursor(int row, int column) {
  Require(row >= 1 && row <= kScreenRows && column >= 1 && column <= kScreenColumns);
  row_ = row;
  column_ = column;
}

Cell& ScreenModel::NextCell() {
  if (column_ > kScreenColumns) {
    column_ = 1;
    NextRow();
  }
  Cell& cell = CellAt(row_, column_);
  cell.foreground = static_cast<uint8_t>(foreground_);
  cell.background = static_cast<uint8_t>(background_);
  // Drops a character kept from an earlier write, which ShownCharacter would otherwise prefer to
  // the new byte.
  cell.character = 0;
  ++column_;
  return cell;
}

void ScreenModel::WriteText(std::string_view cp437) {
  for (char c : cp437) NextCell().code = static_cast<uint8_t>(c);
}

void ScreenModel::WriteCells(std::u32string_view cells) {
  for (const char32_t character : cells) {
    Cell& cell = NextCell();
    const int glyph = character < 0x80 ? static_cast<int>(character) : Cp437FromGlyph(character);
    if (glyph >= 0) {
      cell.code = static_cast<uint8_t>(glyph);
    } else {
      // A wide character followed by kRightHalf thus reads as '?' and a blank in bytes.
      cell.code = character == kRightHalf ? ' ' : '?';
      cell.character = character;
    }
  }
}

char32_t ScreenModel::ShownCharacter(int row, int column) const {
  const Cell& cell = At(row, column);
  if (cell.character == 0) return Cp437Glyph(cell.code);
  if (cell.character == kRightHalf) {
    // Testing the column first keeps At from throwing in column 1, which has no cell before it.
    const bool covered = column > 1 && CharacterColumns(At(row, column - 1).character) == 2;
    return covered ? 0 : U' ';
  }
  if (CharacterColumns(cell.character) == 2) {
    const bool whole = column < kScreenColumns && At(row, column + 1).character == kRightHalf;
    return whole ? cell.character : U' ';
  }
  return cell.character;
}

void ScreenModel::WriteLine(std::string_view cp437) {
  WriteText(cp437);
  column_ = 1;
  NextRow();
}

void ScreenModel::NextRow() {
  if (row_ == window_bottom_) {
    ScrollWindowUp();
  } else if (row_ < kScreenRows) {
    ++row_;
  }
  // Row 25 below a smaller window has nowhere to go: the cursor stays on it.
}

void ScreenModel::ScrollWindowUp() {
  auto first = screen_.cells.begin() + (window_top_ - 1) * kScreenColumns;
  auto last = screen_.cells.begin() + window_bottom_ * kScreenColumns;
  // With window rows 5 to 10, cells 400-799 move to 320-719 and 720-799 are blanked. In a one-row
  // window nothing moves and the row is just blanked.
  std::move(first + kScreenColumns, last, first);
  const Cell blank{' ', static_cast<uint8_t>(foreground_), static_cast<uint8_t>(background_)};
  std::fill(last - kScreenColumns, last, blank);
}

// Leaves the cursor where it is, even outside the new window; ClearWindow brings it to the
// window's top left.
void ScreenModel::SetTextWindow(int top, int bottom) {
  Require(top >= 1 && top <= bottom && bottom <= kScreenRows);
  window_top_ = top;
  window_bottom_ = bottom;
}

void ScreenModel::ResetTextWindow() {
  window_top_ = 1;
  window_bottom_ = kScreenRows;
}

void ScreenModel::ClearWindow() {
  const Cell blank{' ', static_cast<uint8_t>(foreground_), static_cast<uint8_t>(background_)};
  std::fill(screen_.cells.begin() + (window_top_ - 1) * kScreenColumns,
            screen_.cells.begin() + window_bottom_ * kScreenColumns, blank);
  row_ = window_top_;
  column_ = 1;
}

const Cell& ScreenModel::At(int row, int column) const {
  Require(row >= 1 && row <= kScreenRows && column >= 1 && column <= kScreenColumns);
  return screen_.cells[static_cast<size_t>((row - 1) * kScreenColumns + (column - 1))];
}

Cell& ScreenModel::CellAt(int row, int column) {
  // Casting const away is sound because this overload runs only on a non-const model.
  return const_cast<Cell&>(static_cast<const ScreenModel&>(*this).At(row, column));
}

}  // namespace colsift
