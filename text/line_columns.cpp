#include "text/line_columns.h"

#include <utf8proc.h>

#include "text/ascii_text.h"

namespace colsift {

void LineColumns::Measure(std::string_view line) {
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(line.data());
  const size_t size = line.size();
  // No character takes more columns than bytes, so a line has at most one edge a byte.
  if (edges_.size() < size + 1) edges_.resize(size + 1);
  size_t* const edge = edges_.data();
  // The columns up to a character's first begin at it; a wide character's second column
  // begins where the next character of some width does.
  size_t column = 0;  // where the next character of some width begins
  size_t set = 0;     // the edges set so far
  for (size_t i = 0; i < size;) {
    if (bytes[i] < 0x80) {
      while (set <= column) edge[set++] = i;
      // The rest of an ASCII run: a column a byte.
      const size_t run = AsciiPrefixLength(line.substr(i + 1));
      for (size_t k = 1; k <= run; ++k) edge[column + k] = i + k;
      column += run + 1, i += run + 1;
      set = column;
      continue;
    }
    size_t length = 1;
    int width = 1;
    utf8proc_int32_t code_point;
    const utf8proc_ssize_t read =
        utf8proc_iterate(bytes + i, static_cast<utf8proc_ssize_t>(size - i), &code_point);
    if (read > 0) {
      length = static_cast<size_t>(read);
      width = CharacterColumns(static_cast<char32_t>(code_point));
    }
    if (width > 0) {
      while (set <= column) edge[set++] = i;
      column += static_cast<size_t>(width);
    }
    i += length;
  }
  while (set <= column) edge[set++] = size;
  edge[0] = 0;  // marks before the first character of some width
  columns_ = column;
}

size_t LineColumns::ByteAt(size_t column) const {
  return edges_[column < columns_ ? column : columns_];
}

ByteSpan LineColumns::Cut(size_t offset, size_t length) const {
  const size_t begin = ByteAt(offset);
  const size_t end = length > columns_ ? edges_[columns_] : ByteAt(offset + length);
  return {begin, end - begin};
}

}  // namespace colsift

namespace colsift {

bool HasVisibleCharacter(std::string_view line) {
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(line.data());
  for (size_t i = 0; i < line.size();) {
    if (bytes[i] < 0x80) {
      if (bytes[i] >= '!' && bytes[i] <= 'z') return true;
      ++i;
      continue;
    }
    utf8proc_int32_t code_point;
    const utf8proc_ssize_t length = utf8proc_iterate(
        bytes + i, static_cast<utf8proc_ssize_t>(line.size() - i), &code_point);
    if (length < 1) {
      ++i;  // a stray byte (the decoder never gives one) is no character
      continue;
    }
    i += static_cast<size_t>(length);
    switch (utf8proc_category(code_point)) {
      case UTF8PROC_CATEGORY_LU: case UTF8PROC_CATEGORY_LL: case UTF8PROC_CATEGORY_LT:
      case UTF8PROC_CATEGORY_LM: case UTF8PROC_CATEGORY_LO:
      case UTF8PROC_CATEGORY_ND: case UTF8PROC_CATEGORY_NL: case UTF8PROC_CATEGORY_NO:
      case UTF8PROC_CATEGORY_PC: case UTF8PROC_CATEGORY_PD: case UTF8PROC_CATEGORY_PS:
      case UTF8PROC_CATEGORY_PE: case UTF8PROC_CATEGORY_PI: case UTF8PROC_CATEGORY_PF:
      case UTF8PROC_CATEGORY_PO:
        return true;
      default:
        break;
    }
  }
  return false;
}

}  // namespace colsift
