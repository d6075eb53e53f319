#pragma once

#include <string>
#include <vector>

#include "page_test_support.h"
#include "screen/cp437.h"
#include "screen/screen_model.h"

namespace colsift::testing {

// The marker a dialog shows before its current line (code page 437's right-pointing triangle).
inline constexpr int kDialogMarkerCode = 0x10;

// The cells of `row` from `first` up to before `end` as UTF-8: a cell's character, or the code
// page 437 glyph of its byte.
inline std::string CellsText(const ScreenSnapshot& screen, int row, int first, int end) {
  std::string text;
  for (int column = first; column < end; ++column) {
    const Cell& cell = CellOf(screen, row, column);
    if (cell.character != 0) {
      AppendUtf8(text, cell.character);
    } else {
      text += Cp437ToUtf8(std::string(1, static_cast<char>(cell.code)));
    }
  }
  return text;
}

inline std::string TrailingBlanksTrimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Which of the `count` lines from `first_row` carries the marker in `column`; -1 when none or
// several do.
inline int MarkedLineOf(const ScreenSnapshot& screen, int first_row, int count, int column) {
  int marked = -1;
  for (int i = 0; i < count; ++i) {
    if (CellOf(screen, first_row + i, column).code == kDialogMarkerCode) {
      if (marked != -1) return -1;
      marked = i;
    }
  }
  return marked;
}

// Where two screens differ first ("" when they are the same cell for cell), leaving out the
// cells `skip_first` to `skip_last` of `skip_row`.
inline std::string FirstDifference(const ScreenSnapshot& before, const ScreenSnapshot& after,
                                   int skip_row = 0, int skip_first = 0, int skip_last = 0) {
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      if (row == skip_row && column >= skip_first && column <= skip_last) continue;
      const Cell& a = CellOf(before, row, column);
      const Cell& b = CellOf(after, row, column);
      if (a == b) continue;
      return "row " + std::to_string(row) + " column " + std::to_string(column) + ": " +
             std::to_string(a.code) + " " + std::to_string(a.foreground) + "/" +
             std::to_string(a.background) + " became " + std::to_string(b.code) + " " +
             std::to_string(b.foreground) + "/" + std::to_string(b.background);
    }
  }
  return "";
}

// A dialog over a page, run on keys that end with Esc and read off the screen it showed then.
class DialogTest : public PageTest {
 protected:
  // Queues `keys`: an extended key as it is, any other string as its bytes typed one by one.
  void Type(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) {
      if (!key.empty() && key[0] == '\0') {
        console_.QueueKey(key);
      } else {
        Keys(key);
      }
    }
  }
  // The screen, and its cells, as the dialog showed it when its last key, Esc, was read.
  const std::string& AtEsc() const { return console_.ScreenAtKey(console_.KeysRead() - 1); }
  const ScreenSnapshot& CellsAtEsc() const { return console_.CellsAtKey(console_.KeysRead() - 1); }
  std::string RowAtEsc(int row) const { return RowOf(AtEsc(), row); }
};

}  // namespace colsift::testing
