/*
 * Checks trimming of spaces at the end alone and at both ends, for the text left over and for
 * pointing into the caller's bytes instead of a copy.
 */
#include "text/text_trim.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

namespace colsift {
namespace {

TEST(TextTrim, RemovesOnlySpacesAtTheEndsWhateverTheirNumber) {
  struct Case {
    // Owning strings, because some rows are concatenated at run time and views of those
    // temporaries would dangle.
    std::string text;
    std::string trailing_trimmed;
    std::string trimmed;
  };
  // 21 is two steps of eight and five bytes over.
  const std::string runs(21, ' ');  // past the eight-byte steps, with some left over
  const Case cases[] = {
      {"", "", ""},
      {"   ", "", ""},
      {runs, "", ""},
      {"a", "a", "a"},
      {"  two words  ", "  two words", "two words"},
      {runs + "x" + runs, runs + "x", "x"},
      {runs + "in side" + runs + "y", runs + "in side" + runs + "y", "in side" + runs + "y"},
      {"\ttab\t", "\ttab\t", "\ttab\t"},
      {" \xFF\0 "s, " \xFF\0"s, "\xFF\0"s},
      {std::string(8, ' ') + "12345678" + std::string(8, ' '), std::string(8, ' ') + "12345678",
       "12345678"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.text));
    EXPECT_EQ(TrimTrailingSpaces(c.text), c.trailing_trimmed);
    EXPECT_EQ(TrimSpaces(c.text), c.trimmed);
  }
}

TEST(TextTrim, ViewsTheTextItWasGiven) {
  const std::string text = "  kept  ";
  // Two leading spaces are dropped, so the view starts at offset 2 of the same buffer.
  EXPECT_EQ(TrimSpaces(text).data(), text.data() + 2);
  EXPECT_EQ(TrimTrailingSpaces(text).data(), text.data());
}

}  // namespace
}  // namespace colsift
