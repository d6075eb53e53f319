#include "preview/conversion_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../convert/memory_streams.h"
#include "../convert/settings_builder.h"
#include "engine/report_conversion.h"
#include "convert/line_transform.h"
#include "preview/check_text.h"

namespace colsift::testing {
namespace {

class ConversionCheck : public ::testing::Test {};

TEST_F(ConversionCheck, CountsLinesAndNamesTheSuspectOnes) {
  // Columns: 1-6 name (C), 8-13 amount (N), 15-19 code (untyped).
  const std::string report =
      "Customer ACME\r\n"          // 1 trigger
      "Page 1\r\n"                 // 2 excluded
      "\r\n"                       // 3 blank
      "ALPHA  12.50  A1\r\n"       // 4 fine
      "BETA   n/a    B2\r\n"       // 5 numeric without a digit
      "GAMMA  12O    C3\r\n"       // 6 numeric with a letter
      "DE\"TA  1      D4\r\n"      // 7 double quote in a C value
      "EPS,L  2      E5\r\n"       // 8 comma in a C value: quoted, so read right
      "ZETA   3      F,6\r\n"      // 9 comma in an untyped value
      "LONGNAME 4    G7\r\n"       // 10 name runs past column 6, into the amount
      "Customer BOLT\r\n"          // 11 trigger
      "Total page\r\n";            // 12 excluded (phrase 1 wins over 2)
  // Group and Field take a start column, a length and a type: Group("customer", 10, 4) cuts ACME
  // out of "Customer ACME", and Field(8, 6) covers columns 8 to 13.
  const ConversionSettings settings = Settings()
                                          .Exclude("page")
                                          .Exclude("total")
                                          .Group("customer", 10, 4, kTypeCharacter)
                                          .Field(1, 6, kTypeCharacter)
                                          .Field(8, 6, kTypeNumeric)
                                          .Field(15, 5, kTypeNone);
  MemorySource source(report);
  const CheckSummary summary = CheckReport(settings, source);
  // Each line falls into one class, so the counts add up: 1 blank, 2 excluded, 2 triggers and 7
  // written make 12.
  EXPECT_EQ(summary.lines_read, 12u);
  EXPECT_EQ(summary.blank, 1u);
  EXPECT_EQ(summary.excluded, 2u);
  // Index 0 is phrase 1. "Total page" holds both phrases but counts for the first alone, which
  // leaves phrase 2 at 0.
  EXPECT_EQ(summary.by_phrase[0], 2u);
  EXPECT_EQ(summary.by_phrase[1], 0u);
  EXPECT_EQ(summary.triggers, 2u);
  EXPECT_EQ(summary.by_group_row[0], 2u);
  EXPECT_EQ(summary.written, 7u);
  EXPECT_EQ(summary.skipped, 0u);
  const std::vector<SuspectLine> expected = {
      {5, {{"field 2 (N) holds no digit", "--empty-numbers"}}},
      {6, {{"field 2 (N) holds letters", ""}}},
      {7, {{"field 1 (C) holds a double quote", "--rfc4180"}}},
      {9, {{"field 3 holds a comma that splits the row", "type C"}}},
      {10,
       {{"field 1 (C) may be cut short: column 7 is not blank", "--words or a longer Length"},
        {"field 2 (N) holds letters", ""},
        {"field 2 (N) may be cut short: column 7 is not blank", "--words or an earlier Start"}}},
  };
  ASSERT_EQ(summary.suspects.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(summary.suspects[i].line, expected[i].line);
    EXPECT_EQ(summary.suspects[i].findings, expected[i].findings) << expected[i].line;
  }

  const std::vector<std::string> lines = CheckReportLines(settings, summary);
  // The first 14 lines run from the title through the counts to the blank line below the suspect
  // total.
  const std::vector<std::string> head(lines.begin(), lines.begin() + 14);
  EXPECT_EQ(head, (std::vector<std::string>{
                      "     Check of the conversion:",
                      " ",
                      "        Lines read                          12",
                      "        Blank                                1",
                      "        Excluded                             2",
                      "           1. page                           2",
                      "           2. total                          0",
                      "        Group id lines                       2",
                      "           1. customer                       2",
                      "        Written                              7",
                      "        Skipped (no field rows)              0",
                      " ",
                      "     Suspect Lines: 5",
                      " ",
                  }));
  // The line number stands at the first finding alone, and a finding with an empty hint gets no
  // "try" line.
  const std::vector<std::string> tail(lines.end() - 5, lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{
                      "        Line       10: field 1 (C) may be cut short: column 7 is not blank",
                      "                         try: --words or a longer Length",
                      "                       field 2 (N) holds letters",
                      "                       field 2 (N) may be cut short: column 7 is not blank",
                      "                         try: --words or an earlier Start",
                  }));
}

TEST_F(ConversionCheck, KeepsTwentySuspectLinesAndStopsWhereTheConversionWould) {
  std::string report;
  // The double quote in a C value makes every one of these 30 lines suspect.
  for (int i = 0; i < 30; ++i) report += "x\"y\r\n";
  report += "HEAD\r\nafter\r\n";
  const ConversionSettings settings =
      Settings().Group("HEAD", 0, 2, kTypeCharacter).Field(1, 3, kTypeCharacter);
  MemorySource source(report);
  const CheckSummary summary = CheckReport(settings, source);
  // The count goes on past the limit on kept lines, so the total stays true while the list is
  // shortened.
  EXPECT_EQ(summary.suspect_count, 30u);
  EXPECT_EQ(summary.suspects.size(), CheckSummary::kMostSuspects);
  EXPECT_EQ(summary.stopped_at_line, 31u);
  EXPECT_EQ(summary.stopped_group_row, 1);
  EXPECT_EQ(summary.lines_read, 31u);
  const std::vector<std::string> lines = CheckReportLines(settings, summary);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "     Suspect Lines: 30 (the first 20 shown)"),
            lines.end());
}

// A line of 24 MiB whose trigger or phrases lie far past its start: the check counts it as
// the conversion treats it, naming the lowest-numbered phrase it holds wherever it lies, and
// the engine writes the line after it with the giant line's group value.
TEST_F(ConversionCheck, CountsAGiantLineByWhatItHoldsAnywhere) {
  const size_t size = size_t{24} << 20;
  const auto giant = [&](const std::string& inside, size_t at) {
    std::string line(size, 'w');
    line.replace(0, 14, "ACME  12 units");
    line.replace(at, inside.size(), inside);
    return line;
  };
  const ConversionSettings settings = Settings()
                                          .Exclude("first")
                                          .Exclude("second")
                                          .Group("customer:", 1, 4, kTypeCharacter)
                                          .Field(7, 2, kTypeNumeric);
  struct Case {
    const char* name;
    std::string line;
    uint64_t excluded;
    int phrase;  // the phrase counted, 0 for none
    uint64_t triggers;
    std::string output;  // of the giant line and the line "BOLT  34 units" after it
  };
  const std::vector<Case> cases = {
      {"no phrase, no trigger", giant("", 0), 0, 0, 0, "\"\",12\r\n\"\",34\r\n"},
      {"a trigger near its end", giant("CUSTOMER:", size - 20), 0, 0, 1, "\"ACME\",34\r\n"},
      {"phrase 2, then phrase 1 further on",
       giant("second", 5u << 20).replace(20u << 20, 5, "FIRST"), 1, 1, 0, "\"\",34\r\n"},
      {"phrase 2 alone, past a trigger", giant("customer:", 10).replace(9u << 20, 6, "Second"),
       1, 2, 0, "\"\",34\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string report = c.line + "\r\nBOLT  34 units\r\n";
    MemorySource check_source(report);
    const CheckSummary summary = CheckReport(settings, check_source);
    EXPECT_EQ(summary.lines_read, 2u);
    EXPECT_EQ(summary.excluded, c.excluded);
    for (int k = 1; k <= 2; ++k) {
      EXPECT_EQ(summary.by_phrase[static_cast<size_t>(k - 1)], k == c.phrase ? 1u : 0u) << k;
    }
    EXPECT_EQ(summary.triggers, c.triggers);
    EXPECT_EQ(summary.by_group_row[0], c.triggers);
    EXPECT_EQ(summary.written, 2 - c.excluded - c.triggers);
    MemorySource source(report);
    MemorySink sink;
    ConvertStream(settings, source, sink);
    EXPECT_EQ(sink.bytes(), c.output);
  }
}

// Each doubt from a line built to raise it, with the hint it gives, and gone with the option
// that settles it.
TEST_F(ConversionCheck, EachFindingNamesWhatSettlesIt) {
  struct Case {
    std::string name;
    Settings settings;
    std::string line;
    std::vector<SuspectFinding> findings;
    // A pointer to member lets one loop switch on a different option for each case.
    bool ConversionOptions::*settled_by;  // null: no option settles it
  };
  // Starting points for the cases below. Settings(amount) copies one before adding a field, so the
  // shared object stays unchanged.
  const Settings amount = Settings().Field(1, 8, kTypeNumeric);
  const Settings text = Settings().Field(1, 8, kTypeCharacter);
  // BlankNumber has a second field at column 10 so that the x there keeps the line from being
  // blank as a whole. BreakingFirst shows the order of findings: the quote in field 2 comes before
  // the letters in field 1, because doubts that break the row outrank field order.
  const Case cases[] = {
      {"Parentheses", amount, "(12.50)", {{"field 1 (N) loses the sign of (12.50)", "--signs"}},
       &ConversionOptions::signs},
      {"TrailingCr", amount, "12.50CR", {{"field 1 (N) loses the sign of 12.50CR", "--signs"}},
       &ConversionOptions::signs},
      {"TrailingMinus", amount, "12.50-", {{"field 1 (N) loses the sign of 12.50-", "--signs"}},
       &ConversionOptions::signs},
      {"BlankNumber", Settings(amount).Field(10, 1, kTypeCharacter), "         x",
       {{"field 1 (N) is blank, written as 0", "--empty-numbers"}},
       &ConversionOptions::empty_numbers},
      {"Quote", text, "5\" bolt", {{"field 1 (C) holds a double quote", "--rfc4180"}},
       &ConversionOptions::quote_doubling},
      {"Tab", Settings(text).Field(12, 1, kTypeCharacter), "bolt\tnut",
       {{"a tab moves the columns after it", "--expand-tabs"}}, &ConversionOptions::expand_tabs},
      {"FormFeed", text, "\fbolt", {{"a form feed moves the line's columns", "--strip-formfeed"}},
       &ConversionOptions::strip_form_feeds},
      {"WordAcrossTheEnd", Settings().Field(1, 3, kTypeCharacter), "bolts",
       {{"field 1 (C) may be cut short: column 4 is not blank", "--words or a longer Length"}},
       &ConversionOptions::words},
      {"CommaInAQuotedValueIsFine", text, "a,b", {}, nullptr},
      {"NotUtf8", text, "M\x81ller", {{"field 1 (C) holds bytes that are not UTF-8", ""}},
       nullptr},
      {"BreakingFirst", Settings().Field(1, 4, kTypeNumeric).Field(6, 4, kTypeCharacter),
       "12O  \"q\"",
       {{"field 2 (C) holds a double quote", "--rfc4180"}, {"field 1 (N) holds letters", ""}},
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SuspectFindings(c.settings, c.line), c.findings);
    if (c.settled_by != nullptr) {
      // The table is const, so the option is switched on in a copy.
      Settings settled = c.settings;
      settled.With(c.settled_by);
      // The line as the conversion sees it with the option on.
      const std::string seen = LineAsConverted(c.line, settled.Get().options);
      // The result has to be completely empty: the option must settle its own doubt without
      // raising another.
      EXPECT_EQ(SuspectFindings(settled, seen), std::vector<SuspectFinding>{});
    }
  }
}

// With a code page the check cuts as the conversion does, by display columns of the decoded
// line, and counts and names the lines whose bad bytes were written as U+FFFD.
TEST_F(ConversionCheck, CountsLinesWithBytesNotValidInTheCodePage) {
  // The first line shows why columns matter here: its four characters take 12 bytes in UTF-8 but 8
  // columns, so they fill field 1 and the amount starts in column 10.
  ConversionSettings settings = Settings().Field(1, 8, kTypeCharacter).Field(10, 4, kTypeNumeric);
  settings.options.code_page = CodePage::kUnicode;
  const std::string report =
      "東京商事 12\r\n"   // 1 fine: eight columns, the amount after a blank
      "M\xFCller   3\r\n"  // 2 a byte that is no UTF-8
      "\xFF\r\n";         // 3 bad, and blank: counted, not listed
  MemorySource source(report);
  const CheckSummary summary = CheckReport(settings, source);
  EXPECT_EQ(summary.written, 2u);
  EXPECT_EQ(summary.replaced, 2u);
  ASSERT_EQ(summary.suspects.size(), 1u);
  EXPECT_EQ(summary.suspects[0].line, 2u);
  EXPECT_EQ(summary.suspects[0].findings,
            (std::vector<SuspectFinding>{
                {"bytes not valid in Unicode (UTF-8, UTF-16 by its mark) are written as U+FFFD",
                 "another --encoding"}}));
  const std::vector<std::string> lines = CheckReportLines(settings, summary);
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "        Bad bytes (U+FFFD)                   2"),
            lines.end());
  // A UTF-16 report is checked as it converts: decoded before its lines are found.
  std::string utf16 = "\xFF\xFE";
  // Each unit goes out low byte first, matching the FF FE mark at the front: the carriage return
  // 0x000D becomes the bytes 0D 00. Splitting into lines before decoding would leave the zero
  // bytes in the wrong lines.
  for (const char16_t unit : std::u16string(u"東京商事 12\r\n\r\nMüller   3\r\n")) {
    utf16 += static_cast<char>(unit & 0xFF), utf16 += static_cast<char>(unit >> 8);
  }
  MemorySource utf16_source(utf16);
  const CheckSummary utf16_summary = CheckReport(settings, utf16_source);
  EXPECT_EQ(utf16_summary.lines_read, 3u);
  // The empty line in the middle is still recognised as blank after decoding.
  EXPECT_EQ(utf16_summary.blank, 1u);
  EXPECT_EQ(utf16_summary.written, 2u);
  EXPECT_EQ(utf16_summary.replaced, 0u);
  EXPECT_EQ(utf16_summary.suspect_count, 0u);
  // The summary still holds two replaced lines, but the row is shown only for a run with a code
  // page.
  settings.options.code_page = CodePage::kBytes;
  const std::vector<std::string> plain = CheckReportLines(settings, summary);
  EXPECT_EQ(std::find_if(plain.begin(), plain.end(),
                         [](const std::string& line) { return line.find("Bad bytes") != std::string::npos; }),
            plain.end());
}

TEST_F(ConversionCheck, NamesTheTextsOfACodePageAsTheirCharactersInColumns) {
  // The literal is split after \xE1 because the e that follows is itself a hex digit and would be
  // taken into the escape.
  ConversionSettings settings =
      Settings().Exclude("Stra\xE1" "e").Field(1, 8, kTypeCharacter);  // "Straße" in CP850
  settings.options.code_page = CodePage::kCp850;
  MemorySource source("Stra\xE1" "e 1\r\nabc\r\n");
  const CheckSummary summary = CheckReport(settings, source);
  const std::vector<std::string> lines = CheckReportLines(settings, summary);
  // UTF-8, the count in the column of every other count.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "           1. Straße                         1"),
            lines.end());
  // A phrase of wide characters is cut at 20 columns, never inside a character.
  settings.options.code_page = CodePage::kUnicode;
  // Only the displayed name changes. The summary comes from the run above, so the count beside the
  // phrase is still 1.
  settings.exclusions.Phrase(1) = "東京東京東京東京東京東京";  // 24 columns
  const std::vector<std::string> wide = CheckReportLines(settings, summary);
  EXPECT_NE(std::find(wide.begin(), wide.end(), "           1. 東京東京東京東京東京           1"),
            wide.end());
}

// With group lines as data the trigger lines are written lines too, and their values checked.
TEST_F(ConversionCheck, GroupLinesAsDataAreCountedAndCheckedAsWritten) {
  const std::string report =
      "ADVISOR SMITH  alice\r\n"
      "               bob\"\r\n"
      "ADVISOR JONES  carol\"\r\n";
  ConversionSettings settings =
      Settings().Group("ADVISOR", 9, 5, kTypeCharacter).Field(16, 6, kTypeCharacter);
  settings.options.group_data = true;
  MemorySource source(report);
  const CheckSummary summary = CheckReport(settings, source);
  // The two trigger lines are counted here and again among the 3 written lines, so with group_data
  // on the two counts overlap.
  EXPECT_EQ(summary.triggers, 2u);
  EXPECT_EQ(summary.written, 3u);
  ASSERT_EQ(summary.suspects.size(), 2u);
  EXPECT_EQ(summary.suspects[0].line, 2u);
  // This finding is on a trigger line, whose field values are checked because they are written.
  EXPECT_EQ(summary.suspects[1].line, 3u);
}

}  // namespace
}  // namespace colsift::testing
