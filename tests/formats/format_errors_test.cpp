// Formats that can't be used: refused where a pattern is typed, named before a run, and cut
// as plain rows by a conversion that gets them anyway.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "formats/row_values.h"
#include "tests/convert/settings_builder.h"

namespace colsift {
namespace {

// The problem is compared word for word with what CutPatternProblem returns, so rewording a
// message there means changing the case here.
struct PatternCase {
  const char* pattern;
  CodePage page;
  const char* problem;  // null: a pattern a cut can use
};

// GoogleTest finds this overload through the argument's namespace and prints the pattern; without
// it a failure would show the struct as raw bytes.
void PrintTo(const PatternCase& c, std::ostream* os) { *os << c.pattern; }

class CutPatternTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(CutPatternTest, ATypedPatternIsRefusedWithItsReason) {
  const PatternCase& c = GetParam();
  const std::optional<std::string> problem = CutPatternProblem(c.pattern, c.page);
  if (c.problem == nullptr) {
    EXPECT_EQ(problem, std::nullopt);
  } else {
    // Has to be an ASSERT: the next line dereferences the optional, which is undefined when it is
    // empty.
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(*problem, c.problem);
  }
}

// The parentheses count toward the 32 bytes: 2 + 26 letters + 4 digits. The last two patterns are
// short and have one group, so only the size bounds refuse them: 999 + 999 = 1998, and 30 * 40 =
// 1200 although neither count passes 1000 alone. The literal with \xDF is split because the "e"
// after it would be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Patterns, CutPatternTest,
    ::testing::Values(
        PatternCase{R"((\d+)/)", CodePage::kBytes, nullptr},
        PatternCase{"^ *(\\w+):", CodePage::kUnicode, nullptr},
        PatternCase{"(tcp|udp)", CodePage::kBytes, nullptr},
        PatternCase{"Gr\xF6\xDF" "e (\\d+)", CodePage::kLatin1, nullptr},
        // exactly 32 bytes, then one more
        PatternCase{"(abcdefghijklmnopqrstuvwxyz0123)", CodePage::kBytes, nullptr},
        PatternCase{"(abcdefghijklmnopqrstuvwxyz01234)", CodePage::kBytes,
                    "longer than 32 bytes"},
        PatternCase{"", CodePage::kBytes, "no pattern"},
        PatternCase{"(\\d+", CodePage::kBytes, "missing )"},
        PatternCase{"\\d+", CodePage::kBytes, "no capture group ( ): a cut takes the text of one"},
        PatternCase{"(\\d+)/(\\w+)", CodePage::kBytes,
                    "2 capture groups ( ): a cut takes the text of one"},
        // The bounds of the patterns option: the size of a pattern and its repeats.
        PatternCase{"(a{999}b{999})", CodePage::kBytes, "too large: size 1998 is over 1000"},
        PatternCase{"((a{30}){40})", CodePage::kBytes, "nested counts pass 1000"}));

// Errors are added from the last to be named to the first, and none is taken away, so each check
// shows that the new error goes ahead of those already there.
TEST(FirstFormatError, NamesTheFirstGroupRowThenTheFirstFieldRow) {
  ConversionSettings settings;
  RowFormat delimited;
  delimited.cut = CutMethod::kDelimited;
  delimited.cut_text = "ab";
  RowFormat pattern;
  pattern.cut = CutMethod::kPattern;
  pattern.cut_text = "\\d+";
  RowFormat ends_at;
  ends_at.ends_at = "::";
  EXPECT_EQ(FirstFormatError(settings), std::nullopt);

  settings.FieldTable().Row(20).format = ends_at;
  EXPECT_EQ(FirstFormatError(settings), (FormatError{kFieldTable, 20, "ends at", "one character"}));
  settings.FieldTable().Row(3).format = delimited;
  EXPECT_EQ(FirstFormatError(settings),
            (FormatError{kFieldTable, 3, "delimiter", "one character but a blank"}));
  // Row 10 is a higher number than field row 3, which shows that the table decides before the row
  // number does.
  settings.GroupIdTable().Row(10).format = pattern;
  EXPECT_EQ(FirstFormatError(settings),
            (FormatError{kGroupIdTable, 10, "pattern",
                         "no capture group ( ): a cut takes the text of one"}));
  // A damaged record comes before them all.
  settings.damaged_format = FormatError{kFieldTable, 7, "cut", "byte 'X'"};
  EXPECT_EQ(FirstFormatError(settings), settings.damaged_format);
}

// The flag tells whether the bytes in text make exactly one character under the page; the test
// expects a format error just when it is false.
struct OneCharacterCase {
  CodePage page;
  const char* text;
  bool one;
};

void PrintTo(const OneCharacterCase& c, std::ostream* os) { *os << c.text; }

class OneCharacterTest : public ::testing::TestWithParam<OneCharacterCase> {};

TEST_P(OneCharacterTest, DelimitersAndEndsAtAreOneCharacterOfTheCodePage) {
  const OneCharacterCase& c = GetParam();
  ConversionSettings settings;
  settings.options.code_page = c.page;
  // A reference into the settings, so each change below is what the next FirstFormatError call
  // sees.
  RowFormat& format = settings.FieldTable().Row(1).format;
  format.cut = CutMethod::kDelimited;
  format.cut_text = c.text;
  EXPECT_EQ(FirstFormatError(settings).has_value(), !c.one) << "delimiter " << c.text;
  // Clears the delimited cut before the second check. Otherwise a text refused as a delimiter
  // would give an error again, and the check would pass without judging ends_at.
  format = RowFormat{};
  format.ends_at = c.text;
  EXPECT_EQ(FirstFormatError(settings).has_value(), !c.one) << "ends at " << c.text;
}

// The same bytes are judged by page: C2 A7 is two characters as bytes but one in UTF-8. E2 82 is
// the three-byte E2 82 AC without its last byte, so it is no whole character.
INSTANTIATE_TEST_SUITE_P(
    Characters, OneCharacterTest,
    ::testing::Values(OneCharacterCase{CodePage::kBytes, ";", true},
                      OneCharacterCase{CodePage::kBytes, "\t", true},
                      OneCharacterCase{CodePage::kBytes, "\xA7", true},
                      OneCharacterCase{CodePage::kBytes, "\xC2\xA7", false},
                      OneCharacterCase{CodePage::kUnicode, "\xC2\xA7", true},
                      OneCharacterCase{CodePage::kUnicode, "\xE2\x82\xAC", true},
                      OneCharacterCase{CodePage::kUnicode, "\xE2\x82", false},
                      OneCharacterCase{CodePage::kUnicode, "::", false},
                      // A single byte of a code page is one character, whatever it decodes to.
                      OneCharacterCase{CodePage::kCp437, "\x15", true},
                      OneCharacterCase{CodePage::kCp1252, "\x80", true},
                      OneCharacterCase{CodePage::kCp1252, "\x80\x80", false}));

// A blank is a single character, so the count alone would let it through; as a delimiter it is
// refused all the same.
TEST(FirstFormatError, ABlankDelimiterIsNone) {
  ConversionSettings settings;
  RowFormat& format = settings.FieldTable().Row(1).format;
  format.cut = CutMethod::kDelimited;
  format.cut_text = " ";
  EXPECT_TRUE(FirstFormatError(settings).has_value());
  format.cut_text = "";
  EXPECT_TRUE(FirstFormatError(settings).has_value());
}

// Two capture groups make the pattern unusable, so the cut falls back to the row's start 1 and
// length 5, which gives "abcde".
TEST(UnusableFormat, IsCutAsAPlainRow) {
  ConversionSettings settings = testing::Settings().Field(1, 5, kTypeCharacter);
  RowFormat& format = settings.FieldTable().Row(1).format;
  format.cut = CutMethod::kPattern;
  format.cut_text = "(a)(b)";
  // One character is a valid end on its own, but the fallback drops the whole format and not just
  // the pattern: were it still applied, the value would stop short of the "c".
  format.ends_at = "c";
  EXPECT_EQ(RowValues(settings).Value(kFieldTable, 1, "abcdefg").written, "\"abcde\"");
}

}  // namespace
}  // namespace colsift
