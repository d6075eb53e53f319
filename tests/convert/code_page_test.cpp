// Reports in a code page through the engine: decoded, cut by display columns and written as
// UTF-8, with group values and phrases case-blind by Unicode's case mapping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/convert/engine_runner.h"
#include "tests/convert/settings_builder.h"
#include "tests/convert/type_codes.h"

namespace colsift::testing {
namespace {

using namespace std::string_literals;

Settings InPage(Settings settings, CodePage page) {
  ConversionOptions options = settings.Get().options;
  options.code_page = page;
  settings.WithOptions(options);
  return settings;
}

struct PageCase {
  std::string name;
  CodePage page;
  Settings settings;  // without the code page
  std::string input;
  std::string output;
};

// Each case whole, and streamed through buffers small enough to cut its lines in pieces.
void CheckCases(const std::vector<PageCase>& cases) {
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Settings settings = InPage(c.settings, c.page);
    EXPECT_EQ(Convert(settings, c.input), c.output);
    const EngineRun streamed = RunEngine(settings, c.input, {}, ConvertBuffers{64, 1});
    EXPECT_EQ(streamed.outcome.error_number, 0);
    EXPECT_EQ(streamed.outcome.output, c.output) << "streamed";
  }
}

// A name of 8 columns and an amount, as each report writes them.
const Settings kNameAndAmount = Settings().Field(3, 8, C).Field(12, 6, N);

TEST(CodePageConversion, EachCodePageIsDecodedAndWrittenAsUtf8) {
  CheckCases({
      {"Cp437NameBetweenBoxLines", CodePage::kCp437, kNameAndAmount,
       "\xB3 M\x81ller  \xB3 12.50\xB3\r\n\xC3\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC5\r\n",
       "\"Müller\",12.50\r\n"},
      {"Cp850", CodePage::kCp850, kNameAndAmount, "  \x8F" "se \x9D     7\r\n",
       "\"Åse Ø\",7\r\n"},
      {"Cp1252NameAndEuro", CodePage::kCp1252, kNameAndAmount, "  Jos\xE9      3.40\r\n",
       "\"José\",3.40\r\n"},
      {"Cp1252EuroInAText", CodePage::kCp1252, Settings().Field(1, 7, C), "\x80 12,40\r\n",
       "\"€ 12,40\"\r\n"},
      {"Latin1", CodePage::kLatin1, kNameAndAmount, "  Zo\xEB      9\r\n", "\"Zoë\",9\r\n"},
      {"Utf8", CodePage::kUnicode, kNameAndAmount, "  Đorđević 100\r\n",
       "\"Đorđević\",100\r\n"},
      {"Utf8MarkIsNoColumnAndNotWritten", CodePage::kUnicode, kNameAndAmount,
       "\xEF\xBB\xBF  Müller   1\r\n  Zoë      2\r\n", "\"Müller\",1\r\n\"Zoë\",2\r\n"},
      {"AsciiLinesKeepTheirBytes", CodePage::kCp437, kNameAndAmount, "  Smith    1\r\n",
       "\"Smith\",1\r\n"},
      {"BadBytesBecomeOneReplacementEach", CodePage::kUnicode, kNameAndAmount,
       "  M\xFCller   1\r\n  \xE2\x82 x      2\r\n", "\"M\xEF\xBF\xBDller\",1\r\n\"\xEF\xBF\xBD x\",2\r\n"},
  });
}

TEST(CodePageConversion, Utf16ReportsAreDecodedBeforeTheirLinesAreSplit) {
  const std::u16string text = u"  Müller   1\r\n  Đorđević 2\r\n";
  std::string le = "\xFF\xFE", be = "\xFE\xFF";
  for (const char16_t unit : text) {
    le += static_cast<char>(unit & 0xFF), le += static_cast<char>(unit >> 8);
    be += static_cast<char>(unit >> 8), be += static_cast<char>(unit & 0xFF);
  }
  CheckCases({
      {"LittleEndian", CodePage::kUnicode, kNameAndAmount, le,
       "\"Müller\",1\r\n\"Đorđević\",2\r\n"},
      {"BigEndian", CodePage::kUnicode, kNameAndAmount, be,
       "\"Müller\",1\r\n\"Đorđević\",2\r\n"},
  });
  // The bytes counted, as progress shows them against the file's size, are the report's own.
  EXPECT_EQ(RunEngine(InPage(kNameAndAmount, CodePage::kUnicode), le).counts.bytes_read, le.size());
}

// The same CP437 bytes converted as they are: today's conversion, byte for byte.
TEST(CodePageConversion, BytesAsTheyAreKeepTheRawBytes) {
  const std::string line = "\xB3 M\x81ller  \xB3 12.50\xB3\r\n";
  EXPECT_EQ(Convert(kNameAndAmount, line), "\"M\x81ller\",12.50\r\n");
}

TEST(CodePageConversion, StartAndLengthCountDisplayColumns) {
  const Settings three_fields = Settings().Field(1, 4, C).Field(5, 4, C).Field(9, 4, C);
  CheckCases({
      // 東京 are two wide characters, four columns.
      {"WideCharacters", CodePage::kUnicode, three_fields, "東京abcd東\r\n",
       "\"東京\",\"abcd\",\"東\"\r\n"},
      // A wide character straddling a field's edge goes with the field its first column is in.
      {"StraddlingWideCharacter", CodePage::kUnicode, three_fields, "abc東def東\r\n",
       "\"abc東\",\"def\",\"東\"\r\n"},
      // e + U+0301 is one column: the accent stays with its letter.
      {"CombiningMarks", CodePage::kUnicode, three_fields, "Jose\xCC\x81" "abcdZoe\xCC\x88\r\n",
       "\"Jose\xCC\x81\",\"abcd\",\"Zoe\xCC\x88\"\r\n"},
      {"BoxDrawingIsOneColumn", CodePage::kUnicode, three_fields, "│ab│cd│ef│gh│\r\n",
       "\"│ab│\",\"cd│e\",\"f│gh\"\r\n"},
  });
}

TEST(CodePageConversion, GroupValuesAreUpperCasedByUnicode) {
  const Settings settings = Settings().Group("Kunde", 7, 12, C).Field(1, 5, N);
  CheckCases({
      {"Utf8", CodePage::kUnicode, settings, "Kunde Müller, Zoë\r\n12\r\n",
       "\"MÜLLER, ZOË\",12\r\n"},
      {"Cp437", CodePage::kCp437, settings, "Kunde M\x81ller, Zo\x89\r\n12\r\n",
       "\"MÜLLER, ZOË\",12\r\n"},
  });
  // Bytes as they are: ASCII letters only, as always (and the UTF-8 is 13 bytes).
  EXPECT_EQ(Convert(Settings().Group("Kunde", 7, 13, C).Field(1, 5, N),
                    "Kunde Müller, Zoë\r\n12\r\n"),
            "\"MüLLER, ZOë\",12\r\n");
}

// Phrases and triggers are kept in the report's code page and compared ignoring case.
TEST(CodePageConversion, PhrasesAndTriggersMatchIgnoringCaseBeyondAscii) {
  const Settings utf8 = Settings().Exclude("müller").Group("straße", 8, 4, C).Field(1, 6, C);
  const Settings cp437 =
      Settings().Exclude("m\x81ller").Group("stra\xE1" "e", 8, 4, C).Field(1, 6, C);
  Settings patterns = Settings().Exclude("^m.ller").Field(1, 6, C);
  patterns.With(&ConversionOptions::patterns);
  CheckCases({
      {"Utf8", CodePage::kUnicode, utf8, "MÜLLER\r\nSTRASSE Nord\r\nSTRAẞE Süd\r\nHansen\r\n",
       "\"\",\"STRASS\"\r\n\"SÜD\",\"Hansen\"\r\n"},
      {"Cp437", CodePage::kCp437, cp437, "M\x9Aller\r\nSTRA\xE1" "E S\x81" "d\r\nHansen\r\n",
       "\"SÜD\",\"Hansen\"\r\n"},
      {"Patterns", CodePage::kUnicode, patterns, "MÜLLER\r\nMüller\r\nMeyer\r\n",
       "\"Meyer\"\r\n"},
  });
}

// Beyond ASCII, letters, digits and punctuation make a line not blank, symbols don't.
TEST(CodePageConversion, BoxDrawingAloneIsABlankLine) {
  const Settings settings = Settings().Field(1, 3, C);
  CheckCases({
      {"BoxLine", CodePage::kUnicode, settings, "┌──┐\r\n│é│\r\n«»\r\n",
       "\"│é│\"\r\n\"«»\"\r\n"},
      {"Cp437BoxLine", CodePage::kCp437, settings, "\xDA\xC4\xBF\r\n", ""},
  });
}

TEST(CodePageConversion, HeaderNamesAreTranscodedLikeValues) {
  Settings settings = Settings().Field(1, 6, C, "Stra\xE1" "e").Field(7, 3, N, "\x9Bx");
  settings.With(&ConversionOptions::header_line);
  CheckCases({{"Cp437", CodePage::kCp437, settings, "Haupt  12\r\n",
               "\"Straße\",\"¢x\"\r\n\"Haupt\",12\r\n"}});
}

}  // namespace
}  // namespace colsift::testing

namespace colsift::testing {
namespace {

// Tab stops fall every 8 display columns of the text, as the screen shows it.
TEST(CodePageConversion, TabsExpandToStopsOfDisplayColumns) {
  Settings settings = Settings().Field(1, 8, C).Field(9, 8, C).Field(17, 4, N);
  settings.With(&ConversionOptions::expand_tabs);
  CheckCases({
      {"Utf8", CodePage::kUnicode, settings, "Müller\tZoë\t12\r\n東京\tJosé\t7\r\n",
       "\"Müller\",\"Zoë\",12\r\n\"東京\",\"José\",7\r\n"},
      {"Cp437", CodePage::kCp437, settings, "M\x81ller\tZo\x89\t12\r\n",
       "\"Müller\",\"Zoë\",12\r\n"},
  });
}

}  // namespace
}  // namespace colsift::testing
