#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "screen/console.h"

namespace colsift {

// One character cell of the PC text screen.
struct Cell {
  uint8_t code = ' ';
  uint8_t foreground = 7;  // 0-31, 16-31 blinking
  uint8_t background = 0;  // 0-7
  friend bool operator==(const Cell&, const Cell&) = default;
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
  void SetTextWindow(int top, int bottom);
  void ResetTextWindow();
  void ClearWindow();

  int CursorRow() const { return row_; }
  int CursorColumn() const { return column_; }
  int Foreground() const { return foreground_; }
  int Background() const { return background_; }
  int WindowTop() const { return window_top_; }
  int WindowBottom() const { return window_bottom_; }

  // The cell at a 1-based row and column (throws RunError outside the screen).
  const Cell& At(int row, int column) const;

 private:
  Cell& CellAt(int row, int column);
  void NextRow();
  void ScrollWindowUp();

  std::array<Cell, kScreenRows * kScreenColumns> cells_{};
  int row_ = 1;
  int column_ = 1;
  int foreground_ = 7;
  int background_ = 0;
  int window_top_ = 1;
  int window_bottom_ = kScreenRows;
};

}  // namespace colsift
