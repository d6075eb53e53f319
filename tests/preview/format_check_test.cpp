// The check of values against their rows' formats, of group values, and of whole columns.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../convert/memory_streams.h"
#include "../convert/settings_builder.h"
#include "preview/check_text.h"
#include "preview/conversion_check.h"

namespace colsift::testing {
namespace {

// The settings with `format` given to field row `row`.
ConversionSettings WithFormat(ConversionSettings settings, int row, const RowFormat& format) {
  settings.FieldTable().Row(row).format = format;
  return settings;
}

RowFormat DecimalComma() {
  RowFormat format;
  format.decimal = DecimalMark::kComma;
  return format;
}

RowFormat Signs(SignLetters letters) {
  RowFormat format;
  format.signs = letters;
  return format;
}

const std::string kCommaHint = "a decimal comma in this field's format (F5)";
const std::string kLettersHint = "sign letters in this field's format (F5)";

// The amount of a ledger in one "N" field of 12 columns, read with a decimal point unless
// its row says otherwise.
TEST(FormatCheck, DecimalCommasAndSignLettersOfAnAmount) {
  const ConversionSettings amount = Settings().Field(1, 12, kTypeNumeric);
  ConversionSettings with_signs = amount;
  with_signs.options.signs = true;
  struct Case {
    const char* value;
    ConversionSettings settings;
    std::vector<SuspectFinding> findings;
  };
  const auto comma = [](const std::string& value) {
    return SuspectFinding{"field 1 (N) holds a decimal comma: " + value, kCommaHint};
  };
  const auto loses = [](const std::string& value, const std::string& hint) {
    return SuspectFinding{"field 1 (N) loses the sign of " + value, hint};
  };
  const Case cases[] = {
      // Decimal commas: a group of three after a point, or one or two digits at the end.
      {"1.234,56", amount, {comma("1.234,56")}},
      {"90,00", amount, {comma("90,00")}},
      {"12,5", amount, {comma("12,5")}},
      {"-1.234.567,8", amount, {comma("-1.234.567,8")}},
      {"1,234.56", amount, {}},  // a thousands comma before a decimal point
      {"1,234", amount, {}},     // either, and taken as thousands
      {"1.234", amount, {}},
      {"1,234,567", amount, {}},
      {"1.234,56", WithFormat(amount, 1, DecimalComma()), {}},
      {"90,00", WithFormat(amount, 1, DecimalComma()), {}},
      // Both at once: the mark and the sign are lost.
      {"20,00-", amount, {comma("20,00-"), loses("20,00-", "--signs")}},
      {"D20,00", WithFormat(amount, 1, DecimalComma()), {loses("D20,00", kLettersHint)}},
      // Sign letters no reading of the row takes.
      {"20.00DR", amount, {loses("20.00DR", kLettersHint)}},
      {"20.00 dr", with_signs, {}},  // the signs option reads DR as a debit's plus
      {"20.00 C", amount, {loses("20.00 C", kLettersHint)}},
      {"CR 20.00", with_signs, {loses("CR 20.00", kLettersHint)}},
      {"D20.00", WithFormat(amount, 1, Signs(SignLetters::kBank)), {}},
      {"20.00CR", WithFormat(amount, 1, Signs(SignLetters::kBank)), {}},
      {"(12.50)", WithFormat(amount, 1, Signs(SignLetters::kBank)),
       {loses("(12.50)", kLettersHint)}},
      {"(12.50)", WithFormat(amount, 1, Signs(SignLetters::kLedger)), {}},
      {"12.50DR", WithFormat(amount, 1, Signs(SignLetters::kLedger)), {}},
      {"D12.50", WithFormat(amount, 1, Signs(SignLetters::kLedger)),
       {loses("D12.50", kLettersHint)}},
      // The row's letters replace the option for that row.
      {"12.50CR", WithFormat(with_signs, 1, Signs(SignLetters::kBank)), {}},
      {"12.50CR", amount, {loses("12.50CR", "--signs")}},
      // Letters that are no sign.
      {"DRAFT 12", amount, {{"field 1 (N) holds letters", ""}}},
      {"12 DC", amount, {{"field 1 (N) holds letters", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(SuspectFindings(c.settings, c.value), c.findings);
  }
}

// Read as bytes, a line of UTF-8 is cut by its bytes: the values after a character of two
// bytes move one column, and the hint names the code page that reads them as characters.
TEST(FormatCheck, ValuesMovedByUtf8ReadAsBytesNameTheCodePage) {
  const ConversionSettings settings =
      Settings().Field(1, 6, kTypeCharacter).Field(8, 5, kTypeNumeric);
  struct Case {
    const char* name;
    std::string line;
    std::vector<SuspectFinding> findings;
  };
  const Case cases[] = {
      {"utf-8", "M\xC3\xBCller 12.50",
       {{"field 1 (C) may be cut short: column 7 is not blank", "--encoding=utf-8"},
        {"field 2 (N) may be cut short: column 13 is not blank", "--encoding=utf-8"}}},
      {"one byte a character", "M\xFCller 12.50", {{"field 1 (C) holds bytes that are not UTF-8", ""}}},
      {"ascii", "Mueller 12.50",
       {{"field 1 (C) may be cut short: column 7 is not blank", "--words or a longer Length"},
        {"field 2 (N) may be cut short: column 13 is not blank", "--words or a longer Length"}}},
      {"utf-8 after the cut", "Mueller 12.50 \xC3\xBC",
       {{"field 1 (C) may be cut short: column 7 is not blank", "--words or a longer Length"},
        {"field 2 (N) may be cut short: column 13 is not blank", "--words or a longer Length"}}},
      {"utf-8 that moves nothing", "Muller 12.50 \xC3\xBC", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SuspectFindings(settings, c.line), c.findings);
  }
  // A cut that parts a character.
  EXPECT_EQ(SuspectFindings(Settings().Field(1, 2, kTypeCharacter), "M\xC3\xBC x"),
            (std::vector<SuspectFinding>{
                {"field 1 (C) holds bytes that are not UTF-8", "--encoding=utf-8"},
                {"field 1 (C) may be cut short: column 3 is not blank", "--encoding=utf-8"}}));
  // Decoded, the same line is cut by its characters and is fine.
  ConversionSettings decoded = settings;
  decoded.options.code_page = CodePage::kUnicode;
  EXPECT_EQ(SuspectFindings(decoded, "Müller 12.50"), std::vector<SuspectFinding>{});
}

// Words are parted by tabs as by blanks: a tab moves none of their values, but one between
// the words of a value is written in it.
TEST(FormatCheck, TabsInLinesCutByWords) {
  ConversionSettings words = Settings().Field(1, 1, kTypeCharacter).Field(2, 2, kTypeCharacter);
  words.options.words = true;
  EXPECT_EQ(SuspectFindings(words, "a\tb c"), std::vector<SuspectFinding>{});
  EXPECT_EQ(SuspectFindings(words, "a b\tc"),
            (std::vector<SuspectFinding>{
                {"field 2 (C) holds a tab between its words",
                 "a shorter Length: to words a tab is a blank and moves no column"}}));
  // One row cut by words among rows cut by columns: the columns still move.
  RowFormat by_words;
  by_words.cut = CutMethod::kWords;
  const ConversionSettings mixed = WithFormat(
      Settings().Field(1, 2, kTypeCharacter).Field(5, 1, kTypeCharacter), 1, by_words);
  EXPECT_EQ(SuspectFindings(mixed, "a\tb c"),
            (std::vector<SuspectFinding>{
                {"field 1 (C) holds a tab between its words",
                 "a shorter Length: to words a tab is a blank and moves no column"},
                {"a tab moves the columns after it", "--expand-tabs"}}));
}

// A code glued to a name, cut on purpose: no "may be cut short" for that row.
TEST(FormatCheck, ACutShortOnPurposeIsNoDoubt) {
  const ConversionSettings settings =
      Settings().Field(1, 3, kTypeCharacter).Field(4, 5, kTypeCharacter);
  const std::vector<SuspectFinding> both = {
      {"field 1 (C) may be cut short: column 4 is not blank", "--words or a longer Length"},
      {"field 2 (C) may be cut short: column 3 is not blank", "--words or an earlier Start"}};
  EXPECT_EQ(SuspectFindings(settings, "ABCSMITH"), both);
  RowFormat on_purpose;
  on_purpose.cut_short_on_purpose = true;
  EXPECT_EQ(SuspectFindings(WithFormat(settings, 1, on_purpose), "ABCSMITH"),
            std::vector<SuspectFinding>{both[1]});
  EXPECT_EQ(SuspectFindings(WithFormat(WithFormat(settings, 1, on_purpose), 2, on_purpose),
                            "ABCSMITH"),
            std::vector<SuspectFinding>{});
  // The other doubts of the row stay.
  EXPECT_EQ(SuspectFindings(WithFormat(settings, 1, on_purpose), "A\"CSMITH"),
            (std::vector<SuspectFinding>{{"field 1 (C) holds a double quote", "--rfc4180"},
                                         both[1]}));
}

// Group values are checked on the lines that set them, as field values on the lines written.
TEST(FormatCheck, GroupValuesAreCheckedOnTheirTriggerLines) {
  const std::string report =
      "RATE 0.23 %\r\n"     // 1 the rate cut one column late: ".23"
      "  item   5\r\n"      // 2
      "RATE  1,5 %\r\n"     // 3 a decimal comma
      "  item   6\r\n"      // 4
      "RATE  0.5\r\n"       // 5 fine
      "  item   7\r\n";     // 6
  const ConversionSettings settings =
      Settings().Group("RATE", 7, 3, kTypeNumeric).Field(3, 8, kTypeCharacter);
  MemorySource source(report);
  const CheckSummary summary = CheckReport(settings, source);
  EXPECT_EQ(summary.triggers, 3u);
  EXPECT_EQ(summary.written, 3u);
  EXPECT_EQ(summary.suspect_count, 2u);
  ASSERT_EQ(summary.suspects.size(), 2u);
  EXPECT_EQ(summary.suspects[0].line, 1u);
  EXPECT_EQ(summary.suspects[0].findings,
            (std::vector<SuspectFinding>{{"group row 1 (N) may be cut short: column 6 is not blank",
                                          "--words or an earlier Start"}}));
  EXPECT_EQ(summary.suspects[1].line, 3u);
  EXPECT_EQ(summary.suspects[1].findings,
            (std::vector<SuspectFinding>{
                {"group row 1 (N) holds a decimal comma: 1,5",
                 "a decimal comma in this group row's format (F5)"}}));
  // A group row's format silences its cut as a field row's does.
  ConversionSettings on_purpose = settings;
  on_purpose.GroupIdTable().Row(1).format.cut_short_on_purpose = true;
  on_purpose.GroupIdTable().Row(1).format.decimal = DecimalMark::kComma;
  MemorySource again(report);
  EXPECT_EQ(CheckReport(on_purpose, again).suspect_count, 0u);
}

// A payee printed once for its lines is carried down; a memo column mostly empty is not,
// and fill-down fills it with another line's memo. Named once, at the end.
TEST(FormatCheck, AFillDownAcrossAMostlyEmptyColumnIsNamedOnce) {
  const std::string report =
      "ACME     10.00 paid\r\n"
      "         12.00\r\n"
      "         13.00\r\n"
      "BOLT     14.00\r\n"
      "         15.00\r\n"
      "CARL     16.00\r\n";
  ConversionSettings settings = Settings()
                                    .Field(1, 8, kTypeCharacter)
                                    .Field(10, 5, kTypeNumeric)
                                    .Field(16, 4, kTypeCharacter);
  settings.options.fill_down = true;
  struct Case {
    const char* name;
    FillRule payee;
    FillRule memo;
    std::vector<SuspectFinding> findings;
  };
  const SuspectFinding memo = {"field 3 (C) is blank on 5 of 6 written lines and filled down",
                               "fill-down never for this field"};
  const Case cases[] = {
      // The payee is blank on 3 of 6, no more than half.
      {"as the option", FillRule::kAsOption, FillRule::kAsOption, {memo}},
      {"memo never", FillRule::kAsOption, FillRule::kNever, {}},
      {"memo down always, a choice made", FillRule::kAsOption, FillRule::kDownAlways, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings.FieldTable().Row(1).format.fill = c.payee;
    settings.FieldTable().Row(3).format.fill = c.memo;
    MemorySource source(report);
    const CheckSummary summary = CheckReport(settings, source);
    EXPECT_EQ(summary.suspect_count, 0u);
    EXPECT_EQ(summary.field_findings, c.findings);
  }
  // Without the option nothing is filled and nothing named; a column blank on every line is
  // filled from nothing.
  settings.FieldTable().Row(3).format.fill = FillRule::kAsOption;
  settings.options.fill_down = false;
  MemorySource plain(report);
  EXPECT_EQ(CheckReport(settings, plain).field_findings, std::vector<SuspectFinding>{});
  settings.options.fill_down = true;
  settings.FieldTable().Row(3).start = 30;
  MemorySource empty(report);
  EXPECT_EQ(CheckReport(settings, empty).field_findings, std::vector<SuspectFinding>{});
  // The text: after the suspect lines.
  settings.FieldTable().Row(3).start = 16;
  MemorySource text(report);
  const std::vector<std::string> lines = CheckReportLines(settings, CheckReport(settings, text));
  const std::vector<std::string> tail(lines.end() - 6, lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{
                      "     Suspect Lines: 0",
                      " ",
                      "     Suspect Fields: 1",
                      " ",
                      "        field 3 (C) is blank on 5 of 6 written lines and filled down",
                      "          try: fill-down never for this field",
                  }));
}

}  // namespace
}  // namespace colsift::testing
