#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/step_number.h"
#include "screen/colour_map.h"
#include "screen/keys.h"
#include "screen/screen_model.h"
#include "screen/virtual_console.h"

namespace colsift::testing {

// A virtual console that also keeps the screen as it was whenever a key was read, so a test can
// look at a page that a later key has already left (a help page, say).
class RecordingConsole : public VirtualConsole {
 public:
  std::string ReadKey() override {
    std::string key = VirtualConsole::ReadKey();
    if (!key.empty()) {
      screens_at_keys_.push_back(ScreenText());
      cells_at_keys_.push_back(SaveCells());
    }
    return key;
  }
  // The screen when the n-th key (from 0) was read.
  const std::string& ScreenAtKey(size_t n) const { return screens_at_keys_.at(n); }
  // Its cells, characters and colours.
  const ScreenSnapshot& CellsAtKey(size_t n) const { return cells_at_keys_.at(n); }
  size_t KeysRead() const { return screens_at_keys_.size(); }

 private:
  std::vector<std::string> screens_at_keys_;
  std::vector<ScreenSnapshot> cells_at_keys_;
};

// The cell at a 1-based row and column of a snapshot.
inline const Cell& CellOf(const ScreenSnapshot& screen, int row, int column) {
  return screen.cells.at(static_cast<size_t>((row - 1) * kScreenColumns + (column - 1)));
}

// Row `row` (1 to 25) of a ScreenText picture.
inline std::string RowOf(const std::string& screen, int row) {
  std::istringstream lines(screen);
  std::string line;
  for (int r = 1; r <= row; ++r) std::getline(lines, line);
  return line;
}

// A virtual console with the colour map of a colour display, the text window of rows 9 to 24 in
// white on blue, as the pages find it after the title has been drawn.
class PageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildColorMap(1);
    SetStep(0);
    Reset();
  }
  // A fresh console, as SetUp leaves it.
  void Reset() {
    console_ = RecordingConsole();
    console_.SetTextWindow(9, 24);
    console_.SetColors(7, 1);
    console_.ClearWindow();
  }
  void TearDown() override { SetStep(0); }

  void Keys(std::string_view text) { console_.QueueText(text); }
  void Key(int scan_code) { console_.QueueKey(ExtendedKey(scan_code)); }
  void Keys(std::initializer_list<int> scan_codes) {
    for (int code : scan_codes) Key(code);
  }

  // Rows first..last as UTF-8 text with trailing blanks trimmed, one line each.
  std::string Rows(int first, int last) const {
    std::string text;
    for (int row = first; row <= last; ++row) text += console_.RowText(row) + "\n";
    return text;
  }

  // The colours of the `length` cells from (row, column) all are fg/bg, on the screen or on
  // one that was saved.
  ::testing::AssertionResult CellsColored(int row, int column, int length, int fg, int bg) const {
    return CellsColored(console_.SaveCells(), row, column, length, fg, bg);
  }
  static ::testing::AssertionResult CellsColored(const ScreenSnapshot& screen, int row,
                                                 int column, int length, int fg, int bg) {
    for (int c = column; c < column + length; ++c) {
      const Cell& cell = CellOf(screen, row, c);
      if (cell.foreground != fg || cell.background != bg) {
        return ::testing::AssertionFailure()
               << "cell " << row << "," << c << " is " << int{cell.foreground} << "/"
               << int{cell.background} << ", want " << fg << "/" << bg;
      }
    }
    return ::testing::AssertionSuccess();
  }

  RecordingConsole console_;
};

// A golden picture under testdata/: UTF-8 rows, trailing blanks trimmed.
inline std::string Golden(const std::string& name) {
  std::ifstream in(std::string(COLSIFT_SOURCE_DIR) + "/tests/editors/testdata/" + name,
                   std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace colsift::testing
