/*
 * Checks, from a table of lines, how ScreenCells turns a line's bytes into cells under the chosen
 * code page, so that a cell's index in the result is its display column.
 */
#include "preview/screen_cells.h"

#include <gtest/gtest.h>

#include <string>

#include "screen/screen_model.h"

namespace colsift {
namespace {

TEST(ScreenCells, OneCellForEachDisplayColumn) {
  struct Case {
    std::string name;
    CodePage page;
    std::string line;
    std::u32string cells;
  };
  // Literals such as "a\x81" "b" are split because a hex escape would take the b as another digit.
  // 東京x makes five cells: each wide character is followed by kRightHalf, then comes x.
  const Case cases[] = {
      {"BytesAsTheyAreAreCodePage437", CodePage::kBytes, "M\xC3\xBCl\x01", U"M├╝l\x01"},
      {"ZeroByteIsABlank", CodePage::kBytes, std::string("a\0b", 3), U"a b"},
      {"Cp437Decoded", CodePage::kCp437, "\xB3M\x81ller\xB3", U"│Müller│"},
      {"Cp1252Decoded", CodePage::kCp1252, "Jos\xE9 \x80", U"José €"},
      {"Cp1252UndefinedByte", CodePage::kCp1252, "a\x81" "b", U"a\uFFFDb"},
      {"Utf8BoxAndAccents", CodePage::kUnicode, "│Đorđević│", U"│Đorđević│"},
      {"WideCharactersTakeTwoCells", CodePage::kUnicode, "東京x",
       std::u32string{U'東', kRightHalf, U'京', kRightHalf, U'x'}},
      {"CombiningMarkComposedWithItsLetter", CodePage::kUnicode, "Zoe\xCC\x88!", U"Zoë!"},
      {"MarkWithoutComposedFormTakesNoCell", CodePage::kUnicode, "q\xCC\x88!", U"q!"},
      {"BadBytesAreOneCell", CodePage::kUnicode, "a\xFF" "b", U"a\uFFFDb"},
  };
  for (const Case& c : cases) EXPECT_EQ(ScreenCells(c.line, c.page), c.cells) << c.name;
}

}  // namespace
}  // namespace colsift
