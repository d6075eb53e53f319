/*
 * Checks how numbers and text are laid out in fields of a set width, first one at a time and then
 * through a template in which FormatFields gives each field the next value. TypeLetter, which
 * turns a code and a mode into one character, is checked at the end.
 */
#include "settings/field_format.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "settings/type_letter.h"

namespace colsift {
namespace {

// The minus sign counts towards the width: -99 fits in 3, but -100 needs 4 and becomes "%-100". No
// digit is dropped, so the result is then longer than the width.
TEST(FormatNumberField, RightAlignsAndMarksNumbersTooWideWithPercent) {
  struct Case {
    long value;
    int width;
    std::string text;
  };
  const Case cases[] = {
      {0, 3, "  0"},       {7, 2, " 7"},        {20, 2, "20"},         {-5, 3, " -5"},
      {-99, 3, "-99"},     {999, 3, "999"},     {1000, 3, "%1000"},    {-100, 3, "%-100"},
      {32767, 3, "%32767"}, {-32768, 3, "%-32768"}, {100, 2, "%100"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatNumberField(c.value, c.width), c.text) << c.value << " in " << c.width;
  }
}

TEST(FormatTextField, FillsOrCutsToTheWidth) {
  EXPECT_EQ(FormatTextField("ab", 4), "ab  ");
  EXPECT_EQ(FormatTextField("abcdef", 4), "abcd");
  EXPECT_EQ(FormatTextField("", 1), " ");
  EXPECT_EQ(FormatTextField("  x", 4), "  x ");  // nothing is trimmed
  // Zero bytes count as characters and are kept; the filling is a blank.
  EXPECT_EQ(FormatTextField(std::string("\0\0", 2), 3), std::string("\0\0 ", 3));
}

TEST(FormatFields, FillsEachKindOfFieldInOrder) {
  // Each doubled backslash is one character in the template, and the pair with the two blanks
  // between them makes a text field 4 wide, so "abcdef" is cut to "abcd".
  EXPECT_EQ(FormatFields("##. \\  \\|!|###", {FieldValue(3L), FieldValue("abcdef"),
                                               FieldValue("XY"), FieldValue(-12L)}),
            " 3. abcd|X|-12");
  // "!" takes the first character; an empty value leaves a space.
  EXPECT_EQ(FormatFields("[!]", {FieldValue("")}), "[ ]");
  // A lone backslash is an ordinary character, as are points and letters.
  EXPECT_EQ(FormatFields("a\\b.#", {FieldValue(5L)}), "a\\b.5");
  // A number too wide shifts what follows.
  EXPECT_EQ(FormatFields("##|x", {FieldValue(123L)}), "%123|x");
}

// The formatter receives the width of each run of #, here 2 and then 3, and its result is used as
// it is.
TEST(FormatFields, UsesTheCallersNumberFormatter) {
  auto stars = [](long, int width) { return std::string(static_cast<size_t>(width), '*'); };
  EXPECT_EQ(FormatFields("##-###", {FieldValue(1L), FieldValue(99999L)}, stars), "**-***");
}

TEST(FormatFields, RefusesFieldsWithoutAMatchingValue) {
  EXPECT_THROW(FormatFields("## ##", {FieldValue(1L)}), std::invalid_argument);
  EXPECT_THROW(FormatFields("##", {FieldValue("text")}), std::invalid_argument);
  EXPECT_THROW(FormatFields("!", {FieldValue(1L)}), std::invalid_argument);
}

// The code matters only in mode "E"; "C" and "N" give a fixed digit for the codes tried. A mode in
// lower case or of two letters gives a blank.
TEST(TypeLetter, ConvertsBetweenCodesAndLetters) {
  struct Case {
    int16_t code;
    std::string mode, letter;
  };
  const Case cases[] = {
      {1, "E", "C"}, {2, "E", "N"}, {0, "E", " "}, {3, "E", " "}, {-1, "E", " "},
      {7, "C", "1"}, {0, "C", "1"}, {9, "N", "2"}, {1, "c", " "}, {1, "n", " "},
      {2, "", " "},  {1, "X", " "}, {1, "CN", " "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TypeLetter(c.code, c.mode), c.letter) << c.code << " '" << c.mode << "'";
  }
}

}  // namespace
}  // namespace colsift
