// Display columns of decoded lines and the cuts they give, and the ASCII test that lets a
// line skip them.
#include "text/line_columns.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "text/ascii_text.h"

namespace colsift {
namespace {

struct WidthCase {
  char32_t code_point;
  int columns;
};

TEST(LineColumns, CharactersTakeTheColumnsTheScreenGivesThem) {
  const WidthCase cases[] = {
      {U'A', 1},      {U'\t', 1},     {0x01, 1},      {0x7F, 1},   {0x85, 1},  // controls
      {U'é', 1},      {U'ß', 1},      {0x0301, 0},    {0x0308, 0}, {0x20E3, 0},  // marks
      {U'α', 1},      {U'Ω', 1},      {U'─', 1},      {U'╔', 1},   {U'€', 1},  // ambiguous
      {U'中', 2},     {U'한', 2},     {U'Ａ', 2},     {U'😀', 2},  {0x3000, 2},  // wide
      {0x200B, 0},    {0xFEFF, 0},    {0xFFFD, 1},    {0xE000, 1}, {0x110000, 1},
  };
  for (const WidthCase& c : cases) {
    EXPECT_EQ(CharacterColumns(c.code_point), c.columns)
        << std::hex << static_cast<uint32_t>(c.code_point);
  }
}

struct LineCase {
  std::string_view line;
  size_t columns;
};

TEST(LineColumns, LinesAreAsWideAsTheirCharacters) {
  const LineCase cases[] = {
      {"", 0},
      {"Customer 1042", 13},
      {"Müller", 6},                  // é precomposed
      {"Mu\u0308ller", 6},            // and decomposed
      {"中文abc", 7},
      {"╔══╤══╗", 7},
      {"€100 αβγ", 8},
      {"\u0301a", 1},
      {"a\xFF" "b", 3},               // a stray byte is one column
      {"e\u0301\u0302\u20E3", 1},
  };
  for (const LineCase& c : cases) {
    LineColumns columns;
    columns.Measure(c.line);
    EXPECT_EQ(columns.Columns(), c.columns) << c.line;
  }
}

struct CutCase {
  std::string_view line;
  size_t offset;  // 0-based column
  size_t length;
  std::string_view cut;
};

TEST(LineColumns, CutsTakeWholeCharacters) {
  const CutCase cases[] = {
      {"abc中def", 0, 3, "abc"},
      {"abc中def", 3, 2, "中"},
      {"abc中def", 3, 1, "中"},    // ends on the first half: the character whole
      {"abc中def", 4, 1, ""},      // starts on the second half: after it
      {"abc中def", 4, 2, "d"},
      {"abc中def", 2, 2, "c中"},
      {"中中", 1, 2, "中"},        // the first is the cut before's, the second this one's
      {"e\u0301x", 0, 1, "e\u0301"},  // a mark stays with its letter
      {"e\u0301x", 1, 1, "x"},
      {"\u0301ab", 0, 1, "\u0301a"},  // and marks that start the line with its first column
      {"Müller, Zoë", 0, 6, "Müller"},
      {"Müller, Zoë", 8, 3, "Zoë"},
      {"║ Ðorđević ║", 2, 8, "Ðorđević"},
      {"abc", 1, 0, ""},
      {"abc", 5, 2, ""},
      {"abc", 1, SIZE_MAX, "bc"},
  };
  for (const CutCase& c : cases) {
    LineColumns columns;
    columns.Measure(c.line);
    const ByteSpan span = columns.Cut(c.offset, c.length);
    EXPECT_EQ(c.line.substr(span.offset, span.length), c.cut)
        << c.line << " from " << c.offset << " for " << c.length;
  }
}

TEST(LineColumns, ACutPastTheLineIsEmptyAtItsEnd) {
  LineColumns columns;
  columns.Measure("中x");
  EXPECT_EQ(columns.Cut(7, 3), (ByteSpan{4, 0}));
}

bool StartsWithMark(std::string_view text) {
  return text.starts_with("\u0301") || text.starts_with("\u0308");
}

// Every pair of cuts side by side gives back the line, and no cut starts inside a character
// or at a mark that belongs to the character before it.
TEST(LineColumns, CutsSideBySideShareOutTheLine) {
  for (std::string_view line : {"abc中def", "中中中x", "e\u0301\u0308中a\u0301", "\u0301中 ╔═╗ €α",
                                "Mu\u0308ller 😀 Zoë", "x"}) {
    LineColumns columns;
    columns.Measure(line);
    for (size_t split = 0; split <= columns.Columns() + 1; ++split) {
      const ByteSpan left = columns.Cut(0, split);
      const ByteSpan right = columns.Cut(split, SIZE_MAX);
      EXPECT_EQ(left.offset, 0u);
      EXPECT_EQ(left.length, right.offset) << line << " at " << split;
      EXPECT_EQ(right.offset + right.length, line.size()) << line << " at " << split;
      const std::string_view rest = line.substr(right.offset);
      if (!rest.empty()) {
        EXPECT_NE(static_cast<unsigned char>(rest[0]) & 0xC0, 0x80) << line << " at " << split;
        EXPECT_FALSE(StartsWithMark(rest) && right.offset > 0) << line << " at " << split;
      }
    }
  }
}

// A line in memory of just its size, so that a sanitizer build sees any read past it.
bool IsAsciiExactly(const std::string& bytes) {
  const std::unique_ptr<char[]> block(new char[bytes.size() + (bytes.empty() ? 1 : 0)]);
  bytes.copy(block.get(), bytes.size());
  return IsAscii({block.get(), bytes.size()});
}

TEST(AsciiText, AnyByteFrom0x80AtAnyPlaceMakesALineNotAscii) {
  for (size_t size = 0; size <= 100; ++size) {
    std::string line(size, 'a');
    for (size_t k = 0; k < size; ++k) line[k] = static_cast<char>(k % 128);
    ASSERT_TRUE(IsAsciiExactly(line)) << size;
    for (size_t at = 0; at < size; ++at) {
      for (int high : {0x80, 0xC3, 0xFF}) {
        std::string marked = line;
        marked[at] = static_cast<char>(high);
        ASSERT_FALSE(IsAsciiExactly(marked)) << size << " at " << at;
      }
    }
  }
}

}  // namespace
}  // namespace colsift
