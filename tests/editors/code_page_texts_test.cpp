// The pages with a code page set: texts shown and typed as characters, stored in the code
// page's bytes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/pages.h"
#include "editors/stored_text.h"
#include "page_test_support.h"

namespace colsift {
namespace {

using testing::PageTest;

// Counts bytes, not characters: "東京" at width 32 is 6 bytes and 26 blanks. A text longer than the
// width would be cut.
std::string Padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

class CodePageTexts : public PageTest {
 protected:
  // Types `keys` into phrase 1 and leaves the page with PgDn.
  void TypePhrase(const std::vector<std::string>& keys) {
    // The page reads its keys from a queue, so all of them have to be in it before the page runs.
    // One string is one key, which is how a UTF-8 character of several bytes arrives whole.
    for (const std::string& key : keys) console_.QueueKey(key);
    Key(kPgDn);
    ShowExclusions(console_, settings_);
    // A failed ASSERT leaves just this helper; the calling test goes on to its own checks.
    ASSERT_EQ(EditExclusions(console_, settings_), kPgDn);
  }
  // Types `keys` into the text cell of group row 1 and leaves the page with PgDn.
  void TypeGroupText(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) console_.QueueKey(key);
    Key(kPgDn);
    DrawTable(console_, settings_, kGroupIdTable);
    ASSERT_EQ(EditTable(console_, settings_, kGroupIdTable), kPgDn);
  }
  const std::string& GroupText() const { return settings_.tables[kGroupIdTable].Row(1).text; }

  ConversionSettings settings_;
};

// "ü" arrives from the terminal as its code page 437 byte, "Đ" and "東" as UTF-8.
const std::vector<std::string> kMuller = {"M", "\x81", "l", "l", "e", "r", "\r"};

TEST_F(CodePageTexts, APhraseIsStoredInTheBytesOfTheCodePage) {
  struct Case {
    const char* name;
    CodePage page;
    std::vector<std::string> keys;
    std::string stored;
    int beeps;
  };
  // The first six cases type the same keys and differ in the page alone: ü is 0x81 in code pages
  // 437 and 850, 0xFC in Windows-1252 and Latin-1, and C3 BC in UTF-8. A refused character beeps
  // once and the next key is still taken, so euro and 5 store "5" in Latin-1. The literal "\x80"
  // "5" is split because 5 would otherwise be read as part of the hex escape.
  const Case cases[] = {
      {"bytes as they are", CodePage::kBytes, kMuller, "M\x81ller", 0},
      {"CP437", CodePage::kCp437, kMuller, "M\x81ller", 0},
      {"CP850", CodePage::kCp850, kMuller, "M\x81ller", 0},
      {"Windows-1252", CodePage::kCp1252, kMuller, "M\xFCller", 0},
      {"Latin-1", CodePage::kLatin1, kMuller, "M\xFCller", 0},
      {"Unicode", CodePage::kUnicode, kMuller, "M\xC3\xBCller", 0},
      {"Unicode beyond code page 437", CodePage::kUnicode, {"\xC4\x90", "\xE6\x9D\xB1", "\r"},
       "\xC4\x90\xE6\x9D\xB1", 0},
      {"euro in Windows-1252", CodePage::kCp1252, {"\xE2\x82\xAC", "5", "\r"}, "\x80" "5", 0},
      {"euro refused in Latin-1", CodePage::kLatin1, {"\xE2\x82\xAC", "5", "\r"}, "5", 1},
      {"box drawing refused in Windows-1252", CodePage::kCp1252, {"\xB3", "x", "\r"}, "x", 1},
      {"a character beyond code page 437 refused with bytes", CodePage::kBytes,
       {"\xC4\x90", "x", "\r"}, "x", 1},
  };
  for (const Case& c : cases) {
    Reset();
    // Fresh settings first, then the code page, since the assignment replaces the options as well.
    settings_ = ConversionSettings();
    settings_.options.code_page = c.page;
    TypePhrase(c.keys);
    // Padding goes by stored bytes: ü in UTF-8 makes the text 7 bytes long, followed by 25 blanks.
    EXPECT_EQ(settings_.exclusions.Phrase(1), Padded(c.stored, 32)) << c.name;
    EXPECT_EQ(console_.BeepCount(), c.beeps) << c.name;
  }
}

TEST_F(CodePageTexts, APhraseTakesNoMoreCharactersThanItsBytesHold) {
  // No Enter is queued. The sixteenth é fills the field (16 x 2 = 32 bytes) and ends the entry, so
  // the PgDn that follows leaves the page from the next one.
  settings_.options.code_page = CodePage::kUnicode;
  // Sixteen "é" are the field's 32 bytes and end it by themselves, on 16 columns.
  TypePhrase(std::vector<std::string>(16, "\xC3\xA9"));
  EXPECT_EQ(settings_.exclusions.Phrase(1).size(), 32u);
  EXPECT_EQ(console_.RowText(9), std::string(22, ' ') + " 1. " + [] {
              std::string text;
              for (int i = 0; i < 16; ++i) text += "é";
              return text;
            }());
  // Silence shows that none of the sixteen was refused for lack of room.
  EXPECT_EQ(console_.BeepCount(), 0);
}

TEST_F(CodePageTexts, StoredTextsAreShownAsTheirCharactersInTheirColumns) {
  settings_.options.code_page = CodePage::kCp850;
  // The literal is split after \xE1 because the e that follows is itself a hex digit.
  settings_.exclusions.Phrase(1) = Padded("Stra\xE1" "e \xD1", 32);  // ß and Ð in CP850
  settings_.tables[kGroupIdTable].Row(1) = {"GR\x99\xE1" "E", 3, 5, kTypeCharacter};
  ShowExclusions(console_, settings_);
  EXPECT_EQ(console_.RowText(9), std::string(22, ' ') + " 1. Straße Ð");
  // Runs of foreground/background*columns that add up to the 80 of a row. The 37 are four for the
  // number, 32 for the field and one more.
  EXPECT_EQ(console_.RowColors(9), "7/1*22 1/7*37 7/1*21");  // the field keeps its 32 columns
  Reset();
  DrawTable(console_, settings_, kGroupIdTable);
  EXPECT_EQ(console_.RowText(10), std::string(18, ' ') + " 1. GRÖßE                     3      5      C");
  // A UTF-8 text of wide characters fills its columns, not its bytes.
  Reset();
  settings_.options.code_page = CodePage::kUnicode;
  // Two characters, 6 bytes, 4 columns: three different lengths, so a field drawn by bytes or by
  // characters would show up in the row's colours below.
  settings_.exclusions.Phrase(1) = Padded("東京", 32);
  ShowExclusions(console_, settings_);
  EXPECT_EQ(console_.RowText(9), std::string(22, ' ') + " 1. 東京");
  EXPECT_EQ(console_.RowColors(9), "7/1*22 1/7*37 7/1*21");
}

TEST_F(CodePageTexts, GroupTextsAreUpperCasedWhereTheCodePageHasTheCapital) {
  struct Case {
    const char* name;
    CodePage page;
    bool patterns;
    std::vector<std::string> keys;
    std::string stored;
  };
  // With code page 1252, ü typed as 0x81 becomes Ü, 0xDC, and ë typed as 0x89 becomes Ë, 0xCB. ÿ
  // (0x98) stays as it is in code page 437, which has no Ÿ. In a pattern the w after the backslash
  // must stay small, since \W means the opposite of \w, while the ü beside it is still raised.
  const Case cases[] = {
      {"ASCII letters only with bytes", CodePage::kBytes, false, {"m", "\x81", "\r"}, "M\x81"},
      {"Windows-1252", CodePage::kCp1252, false, {"m", "\x81", ",", "z", "o", "\x89", "\r"},
       "M\xDC,ZO\xCB"},
      {"capital the code page lacks", CodePage::kCp437, false, {"\x98", "a", "\r"}, "\x98" "A"},
      {"Unicode", CodePage::kUnicode, false, {"\xC4\x91", "\xC3\xB6", "\r"}, "\xC4\x90\xC3\x96"},
      {"pattern classes keep their case", CodePage::kUnicode, true, {"\\", "w", "\x81", "\r"},
       "\\w\xC3\x9C"},
  };
  for (const Case& c : cases) {
    Reset();
    settings_ = ConversionSettings();
    settings_.options.code_page = c.page;
    settings_.options.patterns = c.patterns;
    TypeGroupText(c.keys);
    EXPECT_EQ(GroupText(), c.stored) << c.name;
    EXPECT_EQ(console_.BeepCount(), 0) << c.name;
  }
}

TEST_F(CodePageTexts, ChoosingAnotherCodePageStoresTheTextsAgainAsTheSameCharacters) {
  struct Case {
    const char* name;
    CodePage from;
    CodePage to;
    std::string text;
    std::string stored;  // the group text afterwards
  };
  const std::string full_cp437(22, '\x81');  // 22 "ü": 44 bytes in UTF-8
  const Case cases[] = {
      {"bytes to Unicode", CodePage::kBytes, CodePage::kUnicode, "M\x81LLER", "M\xC3\xBCLLER"},
      {"CP437 to Windows-1252", CodePage::kCp437, CodePage::kCp1252, "M\x81", "M\xFC"},
      {"Unicode to bytes", CodePage::kUnicode, CodePage::kBytes, "\xC3\xBC", "\x81"},
      {"a character the new page lacks", CodePage::kUnicode, CodePage::kLatin1, "\xC4\x90",
       "\xC4\x90"},
      {"too long in the new page", CodePage::kCp437, CodePage::kUnicode, full_cp437, full_cp437},
      {"a byte the old page leaves undefined", CodePage::kCp1252, CodePage::kUnicode, "a\x81",
       "a\x81"},
      {"trailing blanks give way", CodePage::kCp437, CodePage::kUnicode, "\x81" + std::string(21, ' '),
       "\xC3\xBC" + std::string(20, ' ')},
  };
  for (const Case& c : cases) {
    Reset();
    settings_ = ConversionSettings();
    settings_.options.code_page = c.from;
    settings_.tables[kGroupIdTable].Row(1).text = c.text;
    settings_.exclusions.Phrase(1) = Padded("\x81", 32);
    settings_.options.code_page = c.to;
    RecodeTexts(settings_, c.from);
    EXPECT_EQ(GroupText(), c.stored) << c.name;
  }
  // The texts of a row's format go with it: its delimiter or pattern and its ends-at.
  for (const Case& c : cases) {
    if (c.text.size() > kEndsAtWidth) continue;  // an ends-at is one character
    settings_ = ConversionSettings();
    settings_.options.code_page = c.from;
    TableRow& row = settings_.FieldTable().Row(kFieldRows);
    row.format.cut = CutMethod::kDelimited;
    row.format.cut_text = c.text;
    row.format.ends_at = c.text;
    settings_.GroupIdTable().Row(2).format.cut = CutMethod::kPattern;
    settings_.GroupIdTable().Row(2).format.cut_text = "(" + c.text + ")";
    settings_.options.code_page = c.to;
    RecodeTexts(settings_, c.from);
    EXPECT_EQ(row.format.cut_text, c.stored) << c.name;
    EXPECT_EQ(row.format.ends_at, c.stored) << c.name;
    EXPECT_EQ(settings_.GroupIdTable().Row(2).format.cut_text, "(" + c.stored + ")") << c.name;
  }
  // A pattern too long for its 32 bytes in the new page keeps its bytes.
  settings_ = ConversionSettings();
  settings_.options.code_page = CodePage::kCp437;
  const std::string long_pattern = "(" + std::string(30, '\x81') + ")";
  settings_.FieldTable().Row(1).format.cut_text = long_pattern;
  settings_.options.code_page = CodePage::kUnicode;
  RecodeTexts(settings_, CodePage::kCp437);
  EXPECT_EQ(settings_.FieldTable().Row(1).format.cut_text, long_pattern);
  // A row of the record that the pages never show keeps its bytes.
  settings_ = ConversionSettings();
  const int hidden = kRowsInUse[kGroupIdTable] + 1;
  settings_.tables[kGroupIdTable].Row(hidden).text = "M\x81";
  settings_.options.code_page = CodePage::kUnicode;
  RecodeTexts(settings_, CodePage::kBytes);
  EXPECT_EQ(settings_.tables[kGroupIdTable].Row(hidden).text, "M\x81");
  // The options dialog does it: F3, the code page line moved from bytes to Unicode.
  Reset();
  settings_ = ConversionSettings();
  settings_.exclusions.Phrase(1) = Padded("Stra\xE1" "e", 32);
  Key(kF3);
  Key(kEnd);
  Keys("     \x1b");
  Key(kPgDn);
  ShowExclusions(console_, settings_);
  ASSERT_EQ(EditExclusions(console_, settings_), kPgDn);
  EXPECT_EQ(settings_.options.code_page, CodePage::kUnicode);
  EXPECT_EQ(settings_.exclusions.Phrase(1), Padded("Stra\xC3\x9F" "e", 32));
  EXPECT_EQ(console_.RowText(9), std::string(19, ' ') + "►   1. Straße");
}

}  // namespace
}  // namespace colsift
