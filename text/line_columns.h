#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "text/character_width.h"  // Start and Length count its columns

namespace colsift {

// True when the UTF-8 `line` holds something that makes it not blank: in the ASCII range a
// byte from "!" to "z", as for lines of bytes; beyond it a letter, a digit or a punctuation
// mark of any script, but not a symbol such as box drawing, nor a space or a mark of no width.
bool HasVisibleCharacter(std::string_view line);

// A range of bytes of a line.
struct ByteSpan {
  size_t offset = 0;
  size_t length = 0;
  bool operator==(const ByteSpan&) const = default;
};

// One line of UTF-8 measured in display columns, so that cuts given in columns map to byte
// offsets; measured once, it answers each field of the line in constant time.
//
// A cut never splits a character. A character of no width belongs with the character before
// it, so a letter keeps its combining accents; marks at the very start of the line belong to
// its first column. A wide character whose two columns straddle a cut's edge belongs to the
// cut in which its first column lies: a cut that ends on that column takes it whole (one
// column more than its length), a cut that starts on its second column begins after it. So
// cuts that lie side by side share out the line's characters exactly, none lost between
// them and none written twice.
//
// Bytes that are not valid UTF-8 (the decoder never gives them) count as one column each.
class LineColumns {
 public:
  // Measures `line`; the columns stay valid until the next Measure, the line need not.
  void Measure(std::string_view line);

  // The width of the line in columns.
  size_t Columns() const { return columns_; }
  // The cut of `length` columns from the 0-based column `offset` (Start - 1), as bytes of
  // the line; empty at the line's end when it starts past it.
  ByteSpan Cut(size_t offset, size_t length) const;
  // Where a cut that begins at 0-based column `column` begins in the line.
  size_t ByteAt(size_t column) const;

 private:
  // edges_[c]: the byte at which column c begins, for c from 0 to Columns(); the vector
  // keeps its size from line to line.
  std::vector<size_t> edges_ = {0};
  size_t columns_ = 0;
};

}  // namespace colsift
