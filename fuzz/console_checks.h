#pragma once

#include "fuzz/fuzz_bytes.h"
#include "screen/virtual_console.h"

namespace colsift::fuzz {

// The console's own limits hold: the cursor on the screen, every cell's colours in range, the
// text window inside the screen.
inline void CheckConsole(const VirtualConsole& console) {
  COLSIFT_FUZZ_CHECK(console.CursorRow() >= 1 && console.CursorRow() <= kScreenRows);
  // Column 81 is the place behind a write that ended in column 80 (nothing has scrolled yet).
  COLSIFT_FUZZ_CHECK(console.CursorColumn() >= 1 && console.CursorColumn() <= kScreenColumns + 1);
  const ScreenModel& model = console.Model();
  COLSIFT_FUZZ_CHECK(model.WindowTop() >= 1 && model.WindowTop() <= model.WindowBottom() &&
                     model.WindowBottom() <= kScreenRows);
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      COLSIFT_FUZZ_CHECK(console.ForegroundAt(row, column) >= 0 &&
                         console.ForegroundAt(row, column) <= 31);
      COLSIFT_FUZZ_CHECK(console.BackgroundAt(row, column) >= 0 &&
                         console.BackgroundAt(row, column) <= 7);
    }
  }
}

}  // namespace colsift::fuzz
