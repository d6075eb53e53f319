#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "screen/console.h"

namespace colsift {

// Stands in a cell for the second column of the wide character in the cell before it.
inline constexpr char32_t kRightHalf = 0x110000;

// One character cell of the PC text screen. A character that code page 437 has no glyph for
// (text decoded from a report or typed in its code page) keeps its code point beside the
// byte, which is then "?" for readers of bytes.
struct Cell {
  uint8_t code = ' ';
  uint8_t foreground = 7;  // 0-31, 16-31 blinking
  uint8_t background = 0;  // 0-7
  char32_t character = 0;  // 0: the cell shows `code`; else this character, or kRightHalf
  friend bool operator==(const Cell&, const Cell&) = default;
};

// Every cell of the screen, row by row: what a box drawn over a page keeps to put the page back.
struct ScreenSnapshot {
  std::array<Cell, kScreenRows * kScreenColumns> cells{};
  friend bool operator==(const ScreenSnapshot&, const ScreenSnapshot&) = default;
};

// The 80x25 screen with its cursor, current colours and text window. Every back end keeps one
// and lets it decide what each drawing operation does to the cells; they differ only in how keys
// arrive, how time passes and where the cells are shown.
//
// Writes put every byte into a cell as it is (control codes included; they show as their PC
// glyphs). A write that ends in column 80 leaves the cursor in column 81 of the same row and
// scrolls nothing; only a further character there wraps to the next row.
// Out-of-range rows, columns or colours throw RunError (illegal function call).
class ScreenModel {
 public:
  ScreenModel();

  void SetColors(int foreground, int background);
  void SetForeground(int foreground);
  void MoveCursor(int row, int column);
  void WriteText(std::string_view cp437);
  void WriteLine(std::string_view cp437);
  // Writes one cell for each element, as WriteText does bytes: a character with a code page
  // 437 glyph becomes that byte, any other is kept as the cell's character, and kRightHalf
  // takes the second cell of the wide character before it.
  void WriteCells(std::u32string_view cells);
  void SetTextWindow(int top, int bottom);
  void ResetTextWindow();
  void ClearWindow();
  // Every cell as it is, and all of them put back; the cursor, colours and window stay as set.
  const ScreenSnapshot& Cells() const { return screen_; }
  void RestoreCells(const ScreenSnapshot& saved) { screen_ = saved; }

  int CursorRow() const { return row_; }
  int CursorColumn() const { return column_; }
  int Foreground() const { return foreground_; }
  int Background() const { return background_; }
  int WindowTop() const { return window_top_; }
  int WindowBottom() const { return window_bottom_; }

  // The cell at a 1-based row and column (throws RunError outside the screen).
  const Cell& At(int row, int column) const;
  // The glyph a screen shows in a cell: the glyph of its byte, or its own character; 0 in the
  // second cell of a wide character, which the character in the cell before covers. A wide
  // character without its second cell (cut by the screen's edge or overwritten) and a second
  // cell without its character show as blanks.
  char32_t ShownCharacter(int row, int column) const;

 private:
  Cell& CellAt(int row, int column);
  // The cell at the cursor, wrapping to the next row after column 80, in the current colours;
  // the cursor moves past it.
  Cell& NextCell();
  void NextRow();
  void ScrollWindowUp();

  ScreenSnapshot screen_;
  int row_ = 1;
  int column_ = 1;
  int foreground_ = 7;
  int background_ = 0;
  int window_top_ = 1;
  int window_bottom_ = kScreenRows;
};

}  // namespace colsift
