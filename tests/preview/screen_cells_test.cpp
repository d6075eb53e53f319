#include "preview/screen_cells.h"

#include <gtest/gtest.h>

#include <string>

namespace colsift {
namespace {

TEST(ScreenCells, OneCodePage437CellForEachDisplayColumn) {
  struct Case {
    std::string name;
    CodePage page;
    std::string line;
    std::string cells;
  };
  const Case cases[] = {
      {"BytesAsTheyAre", CodePage::kBytes, "M\xC3\xBCller", "M\xC3\xBCller"},
      {"Cp437IsItsOwnGlyphs", CodePage::kCp437, "\xB3M\x81ller\xB3", "\xB3M\x81ller\xB3"},
      {"Cp1252ToTheGlyphsThePcHas", CodePage::kCp1252, "Jos\xE9 \x80", "Jos\x82 ?"},
      {"Utf8BoxAndAccents", CodePage::kUnicode, "│Zoë│", "\xB3Zo\x89\xB3"},
      {"WideCharactersTakeTwoCells", CodePage::kUnicode, "東京x", "? ? x"},
      {"CombiningMarksTakeNone", CodePage::kUnicode, "Zoe\xCC\x88!", "Zoe!"},
      {"BadBytesAreOneCell", CodePage::kUnicode, "a\xFF" "b", "a?b"},
  };
  for (const Case& c : cases) EXPECT_EQ(ScreenCells(c.line, c.page), c.cells) << c.name;
}

}  // namespace
}  // namespace colsift
