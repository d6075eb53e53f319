/*
 * Checks the two ways a code page is chosen: by the letter in a settings record and by an encoding
 * name. An unknown letter falls back to kBytes, while an unknown name gives no value, so the
 * caller can refuse it.
 */
#include "text/code_page.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace colsift {
namespace {

struct LetterCase {
  char letter;
  CodePage page;
};

TEST(CodePage, RecordLettersNameTheirCodePages) {
  const LetterCase cases[] = {
      {'D', CodePage::kCp437},  {'M', CodePage::kCp850},   {'W', CodePage::kCp1252},
      {'L', CodePage::kLatin1}, {'U', CodePage::kUnicode},
  };
  for (const LetterCase& c : cases) {
    EXPECT_EQ(CodePageFromRecordByte(c.letter), c.page) << c.letter;
  }
}

// Letters are matched in upper case only: d, unlike D, leaves the bytes alone.
TEST(CodePage, EveryOtherRecordByteLeavesTheBytesAsTheyAre) {
  const std::string_view letters = "DMWLU";
  for (int b = 0; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    if (letters.find(byte) != std::string_view::npos) continue;
    EXPECT_EQ(CodePageFromRecordByte(byte), CodePage::kBytes) << b;
  }
}

struct NameCase {
  std::string_view name;
  std::optional<CodePage> page;
};

TEST(CodePage, EncodingNamesInEitherCase) {
  const NameCase cases[] = {
      {"bytes", CodePage::kBytes},   {"cp437", CodePage::kCp437},
      {"cp850", CodePage::kCp850},   {"cp1252", CodePage::kCp1252},
      {"latin1", CodePage::kLatin1}, {"utf-8", CodePage::kUnicode},
      {"UTF-8", CodePage::kUnicode}, {"CP437", CodePage::kCp437},
      {"Latin1", CodePage::kLatin1}, {"BYTES", CodePage::kBytes},
  };
  for (const NameCase& c : cases) EXPECT_EQ(CodePageFromName(c.name), c.page) << c.name;
}

// Names must match whole apart from case. Blanks are not trimmed, near spellings such as utf8 are
// not accepted, and a record letter is not a name.
TEST(CodePage, UnknownNamesAreRefused) {
  for (std::string_view name : {"", "utf8", "utf-16", "cp-437", "437", "latin-1", "ascii",
                                "cp4370", " cp437", "cp437 ", "windows-1252", "D"}) {
    EXPECT_EQ(CodePageFromName(name), std::nullopt) << '"' << name << '"';
  }
}

}  // namespace
}  // namespace colsift
