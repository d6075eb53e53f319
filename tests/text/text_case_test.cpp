/*
 * Checks upper-casing of UTF-8 text, returned as a new string or appended to an existing one,
 * including characters whose byte length changes and bytes that are not valid UTF-8.
 */
#include "text/text_case.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace colsift {
namespace {

struct CaseCase {
  std::string_view text;
  std::string_view upper;
};

// Characters map one to one but bytes need not: "straße" grows from seven bytes to eight, as ß
// takes two and ẞ three.
TEST(TextCase, UpperCasesEveryScriptCharacterForCharacter) {
  const CaseCase cases[] = {
      {"", ""},
      {"Müller, Zoë", "MÜLLER, ZOË"},
      {"josé đorđević", "JOSÉ ĐORĐEVIĆ"},
      {"e\u0301 u\u0308", "E\u0301 U\u0308"},  // decomposed stays decomposed
      {"\u00e9", "\u00c9"},                   // and precomposed precomposed
      {"αβγ ως", "ΑΒΓ ΩΣ"},                   // final sigma too
      {"ǆ ǅ", "Ǆ Ǆ"},
      {"ÿ", "Ÿ"},
      {"ı", "I"},                             // two bytes become one
      {"straße", "STRAẞE"},                   // utf8proc's capital sharp s
      {"abc 123 -_.,", "ABC 123 -_.,"},
      {"the quick brown fox jumps over zoë's lazy dog",
       "THE QUICK BROWN FOX JUMPS OVER ZOË'S LAZY DOG"},
      {"中文 ╔═╗ € 😀 MÜLLER", "中文 ╔═╗ € 😀 MÜLLER"},
      {"ab\xFF" "c\xC3", "AB\xFF" "C\xC3"},   // stray bytes copied as they are
  };
  for (const CaseCase& c : cases) EXPECT_EQ(UnicodeUpperCase(c.text), c.upper) << c.text;
}

// Both sides are upper-cased before comparing; accents survive that, so ü and u still differ.
TEST(TextCase, CaseBlindComparisonMatchesAcrossScripts) {
  EXPECT_EQ(UnicodeUpperCase("müller"), UnicodeUpperCase("MÜLLER"));
  EXPECT_EQ(UnicodeUpperCase("Ärger ÖL"), UnicodeUpperCase("ärger öl"));
  EXPECT_NE(UnicodeUpperCase("müller"), UnicodeUpperCase("muller"));
}

// The prefix has lower-case letters, so upper-casing the whole string instead of the added part
// would fail here.
TEST(TextCase, AppendingKeepsWhatIsThere) {
  std::string out = "Name: ";
  AppendUpperCase("zoë", out);
  EXPECT_EQ(out, "Name: ZOË");
}

}  // namespace
}  // namespace colsift
