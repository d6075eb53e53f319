// Each conversion option through the engine: every case is converted with the option off, which
// must give the plain conversion, and with it on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/header_line.h"
#include "convert/line_transform.h"
#include "tests/convert/engine_runner.h"
#include "tests/convert/settings_builder.h"
#include "tests/convert/type_codes.h"

namespace colsift::testing {
namespace {

using namespace std::string_literals;

// Runs the converter on small hand-written reports and compares the bytes it writes, once without
// an option and once with it. Most tests fill a table of these cases and give it to CheckOption
// with a pointer to the option's member, so the same input and settings serve both sides and a
// difference can come only from that option. A case whose two outputs are equal pins down what the
// option must leave alone. The last two tests call LineAsConverted and HeaderLine directly,
// without running the engine. No state is shared between tests or cases, so their order does not
// matter.
struct OptionCase {
  std::string name;
  // May already carry other options, which then hold on both sides. That is how two options are
  // tested together, such as tabs with form feeds or signs with empty numbers.
  Settings settings;  // without the option under test
  std::string input;
  std::string off;  // the output with the option off
  std::string on;   // the output with the option on
};

// Converts every case with the option off and on, whole and through buffers small enough to
// stream the lines in pieces.
void CheckOption(bool ConversionOptions::*option, const std::vector<OptionCase>& cases) {
  for (const OptionCase& c : cases) {
    // With changes the object it is called on, so it works on a copy. The case's own settings must
    // stay without the option for the off run.
    Settings with = c.settings;
    with.With(option);
    EXPECT_EQ(Convert(c.settings, c.input), c.off) << c.name << " (off)";
    EXPECT_EQ(Convert(with, c.input), c.on) << c.name << " (on)";
    // The result must not depend on where the input is split: a quote, a tab or a word may fall
    // across two pieces. Only the on side is streamed, and its error number is checked apart from
    // its text so that a failed run shows as one.
    const EngineRun streamed = RunEngine(with, c.input, {}, ConvertBuffers{64, 1}, 5);
    EXPECT_EQ(streamed.outcome.error_number, 0) << c.name;
    EXPECT_EQ(streamed.outcome.output, c.on) << c.name << " (on, streamed)";
  }
}

// Only C values are doubled. The N value 1"2 loses its quote and becomes 12, and the kPlain value
// keeps it as it stands, with or without the option.
TEST(QuoteDoublingOption, QuoteInsideATextValueIsWrittenTwice) {
  // Three quotes give 3 + 2 = 5 characters when off and 3 * 2 + 2 = 8 when on. In the widest case
  // each value of 40 quotes grows to 80 between its enclosing quotes, so the output is far longer
  // than the input line.
  CheckOption(
      &ConversionOptions::quote_doubling,
      {
          {"QuoteInsideField", Settings().Field(1, 10, C), "5\" disk\r\n", "\"5\" disk\"\r\n",
           "\"5\"\" disk\"\r\n"},
          {"ValueOfQuotesOnly", Settings().Field(1, 3, C), "\"\"\"\r\n",
           "\"\"\"\"\"\r\n", "\"\"\"\"\"\"\"\"\r\n"},
          {"NoQuoteNoChange", Settings().Field(1, 4, C), "a,b\r\n", "\"a,b\"\r\n",
           "\"a,b\"\r\n"},
          {"GroupValueIsDoubledToo",
           Settings().Group("CUST", 6, 8, C).Field(1, 4, kPlain),
           "CUST \"AB\"\r\nitem\r\n", "\"\"AB\"\",item\r\n", "\"\"\"AB\"\"\",item\r\n"},
          {"OtherTypesAreLeftAlone", Settings().Field(1, 3, N).Field(1, 3, kPlain),
           "1\"2\r\n", "12,1\"2\r\n", "12,1\"2\r\n"},
          {"WidestLineOfQuotes", Settings().Field(1, 40, C).Field(41, 40, C),
           std::string(80, '"') + "\r\n",
           "\"" + std::string(40, '"') + "\",\"" + std::string(40, '"') + "\"\r\n",
           "\"" + std::string(80, '"') + "\",\"" + std::string(80, '"') + "\"\r\n"},
      });
}

// Names are trimmed and always quoted, even over N and kPlain columns. The header depends on the
// settings alone, so an empty input still gets one, while settings without a field row write
// neither header nor rows.
TEST(HeaderLineOption, FirstLineNamesExactlyTheColumnsWritten) {
  // A missing description is replaced by FIELD and the row number, not the column's position: row
  // 2 starts at 0 and makes no column, so row 3 is the second column but is still called FIELD3. A
  // group row with a blank trigger likewise makes no column.
  CheckOption(
      &ConversionOptions::header_line,
      {
          {"GroupTriggersThenFieldDescriptions",
           Settings().Group("  Customer ", 10, 5, C).Field(1, 4, C, " NAME ").Field(6, 2, N, "QTY"),
           "Customer ACME\r\nbolt 12\r\n", "\"ACME\",\"bolt\",12\r\n",
           "\"Customer\",\"NAME\",\"QTY\"\r\n\"ACME\",\"bolt\",12\r\n"},
          {"FieldWithoutDescriptionIsNamedAfterItsRow",
           Settings().FieldRow(1, 1, 1, C, "A").FieldRow(2, 0, 5, C, "UNUSED")
               .FieldRow(3, 2, 1, kPlain, "   "),
           "xy\r\n", "\"x\",y\r\n", "\"A\",\"FIELD3\"\r\n\"x\",y\r\n"},
          {"GroupRowsWithoutTriggerMakeNoColumn",
           Settings().GroupRow(2, "   ", 1, 2, C).GroupRow(4, "G", 1, 2, kPlain).Field(1, 2, C),
           "ab\r\n", ",\"ab\"\r\n", "\"G\",\"FIELD1\"\r\n,\"ab\"\r\n"},
          {"TriggerColonDroppedAndRepeatedNamesNumbered",
           Settings().Group("STATION:", 9, 2, C).Field(1, 2, N, "CPU").Field(4, 2, N, "CPU"),
           "STATION:S1\r\n10 20\r\n", "\"S1\",10,20\r\n",
           "\"STATION\",\"CPU\",\"CPU 2\"\r\n\"S1\",10,20\r\n"},
          {"EmptyInputStillGetsItsHeader", Settings().Field(1, 2, C, "X"), "", "",
           "\"X\"\r\n"},
          {"NoFieldRowMeansNoHeader", Settings().Group("G", 1, 2, C), "G1\r\nab\r\n", "", ""},
          {"QuoteInANameIsLeftWithoutDoubling", Settings().Field(1, 2, C, "5\" DISK"),
           "ab\r\n", "\"ab\"\r\n", "\"5\" DISK\"\r\n\"ab\"\r\n"},
          {"QuoteInANameIsDoubledWithDoubling",
           Settings().Field(1, 2, C, "5\" DISK").With(&ConversionOptions::quote_doubling),
           "ab\r\n", "\"ab\"\r\n", "\"5\"\" DISK\"\r\n\"ab\"\r\n"},
      });
}

// Without the option a group value stays until its own trigger sets it again, so the second
// customer's rows still show invoice 0017. With it the value is emptied, which an N column writes
// as 0 and a C column as two quotes.
TEST(GroupLevelsOption, TriggerEmptiesTheLevelsBelowIt) {
  // The row order is the level order: customer, then invoice, then order. Cases that need one more
  // phrase copy these settings first, so the other cases are not affected.
  const Settings customer_invoice = Settings()
                                        .Group("CUSTOMER", 10, 6, C)
                                        .Group("INVOICE", 9, 4, N)
                                        .Group("ORDER", 7, 3, C)
                                        .Field(1, 6, C);
  // Group values are cut at fixed columns of the whole line, wherever the trigger stands. In
  // CUSTOMER BETA ORDER 4, columns 10 to 15 hold "BETA O" and columns 7 to 9 hold "ER". Both
  // triggers match, so the order keeps the value this line sets, and only the invoice, which the
  // line does not set, is emptied.
  CheckOption(
      &ConversionOptions::group_levels,
      {
          {"NextCustomerStartsWithoutAnInvoice", customer_invoice,
           "CUSTOMER ACME\r\nINVOICE 0017\r\nitem-1\r\nCUSTOMER BETA\r\nitem-2\r\n",
           "\"ACME\",0017,\"\",\"item-1\"\r\n\"BETA\",0017,\"\",\"item-2\"\r\n",
           "\"ACME\",0017,\"\",\"item-1\"\r\n\"BETA\",0,\"\",\"item-2\"\r\n"},
          {"LowerLevelNeverClearsAHigherOne", customer_invoice,
           "CUSTOMER ACME\r\nINVOICE 0017\r\nORDER 9\r\nINVOICE 0018\r\nitem-1\r\n",
           "\"ACME\",0018,\"9\",\"item-1\"\r\n", "\"ACME\",0018,\"\",\"item-1\"\r\n"},
          {"ValuesTheSameLineSetsStay", customer_invoice,
           "CUSTOMER ACME\r\nINVOICE 0017\r\nORDER 9\r\nCUSTOMER BETA ORDER 4\r\nitem-1\r\n",
           "\"BETA O\",0017,\"ER\",\"item-1\"\r\n", "\"BETA O\",0,\"ER\",\"item-1\"\r\n"},
          {"RowsBelowFollowTheRowNumbersNotTheColumns",
           Settings().GroupRow(3, "TOP", 5, 1, C).GroupRow(1, "SUB", 5, 1, C).Field(1, 4, C),
           "TOP b\r\nSUB a\r\nrow1\r\n", "\"A\",\"B\",\"row1\"\r\n",
           "\"A\",\"\",\"row1\"\r\n"},
          {"ExcludedTriggerLineClearsNothing", Settings(customer_invoice).Exclude("VOID"),
           "CUSTOMER ACME\r\nINVOICE 0017\r\nCUSTOMER VOID\r\nitem-1\r\n",
           "\"ACME\",0017,\"\",\"item-1\"\r\n", "\"ACME\",0017,\"\",\"item-1\"\r\n"},
      });
}

// A form feed left in place takes up column 1 and shifts the rest: columns 1 to 4 of the first
// line are then the form feed and "bol", and columns 6 and 7 hold a blank and the 1 of 12. A line
// of only form feeds and blanks writes no row in either mode.
TEST(FormFeedOption, FormFeedsOpeningALineAreDroppedBeforeItIsCut) {
  CheckOption(&ConversionOptions::strip_form_feeds,
              {
                  {"FirstLineOfAPageKeepsItsColumns", Settings().Field(1, 4, C).Field(6, 2, N),
                   "\fbolt 12\r\nnut  40\r\n", "\"\fbol\",1\r\n\"nut\",40\r\n",
                   "\"bolt\",12\r\n\"nut\",40\r\n"},
                  {"SeveralFormFeedsAllGo", Settings().Field(1, 3, C), "\f\f\fabc\r\n",
                   "\"\f\f\f\"\r\n", "\"abc\"\r\n"},
                  {"FormFeedInsideTheLineStays", Settings().Field(1, 5, C), "ab\fcd\r\n",
                   "\"ab\fcd\"\r\n", "\"ab\fcd\"\r\n"},
                  {"FormFeedAloneIsStillABlankLine", Settings().Field(1, 5, kPlain),
                   "\f\r\n\f   \r\nx\r\n", "x\r\n", "x\r\n"},
                  {"TriggerValueIsCutFromTheLineWithoutIt",
                   Settings().Group("PAGE", 6, 1, C).Field(1, 3, kPlain),
                   "\fPAGE 7\r\nrow\r\n", "\"\",row\r\n", "\"7\",row\r\n"},
              });
}

// Expansion comes before the exclusion phrases as well as before cutting: A, a tab and B become A,
// seven blanks and B, which the phrase with seven blanks then matches.
TEST(TabOption, TabsAreExpandedToStopsOfEightColumnsBeforeCutting) {
  // A tab moves to the next of columns 9, 17, 25 and so on. After the eight characters 12345678
  // the tab itself stands in column 9, so X lands in 17. In the longest case 200 tabs fill 200 * 8
  // = 1600 columns and "end" starts at 1601, though the line read is only 203 bytes long.
  CheckOption(
      &ConversionOptions::expand_tabs,
      {
          {"TabReachesTheNextStop", Settings().Field(1, 3, C).Field(9, 3, N),
           "abc\t123\r\n", "\"abc\",0\r\n", "\"abc\",123\r\n"},
          {"TabOnAStopMovesAWholeStop", Settings().Field(17, 1, C), "12345678\tX\r\n",
           "\"\"\r\n", "\"X\"\r\n"},
          {"TabsInARowAndSpacesBetween", Settings().Field(25, 2, C), "\t \tab\tcd\r\n",
           "\"\"\r\n", "\"cd\"\r\n"},
          {"TabsCountFromTheStartOfEachLine", Settings().Field(9, 1, C), "1234567\tA\r\n\tB\r\n",
           "\"A\"\r\n\"\"\r\n", "\"A\"\r\n\"B\"\r\n"},
          {"PhraseMatchesTheExpandedLine", Settings().Exclude("A       B").Field(1, 1, C),
           "A\tB\r\nC\r\n", "\"A\"\r\n\"C\"\r\n", "\"C\"\r\n"},
          {"FormFeedIsNoColumnOnceDropped",
           Settings().Field(9, 1, C).With(&ConversionOptions::strip_form_feeds),
           "\fab\tX\r\n", "\"\"\r\n", "\"X\"\r\n"},
          {"LineLongerThanTheBuffer", Settings().Field(1601, 3, C),
           std::string(200, '\t') + "end\r\n", "\"\"\r\n", "\"end\"\r\n"},
      });
}

// The option only adds or moves the minus. Commas, letters, brackets and blanks are dropped from
// an N value with or without it.
TEST(SignsOption, AccountingSignsBecomeALeadingMinus) {
  struct Sign {
    std::string value, off, on;
  };
  // A trailing minus, a trailing CR in any case, or a pair of brackets around the whole value
  // makes it negative. An unclosed bracket or one after a currency sign does not, and a value
  // without a digit gets no minus: CR and () stay 0, and a lone minus stays as it is.
  const std::vector<Sign> signs = {
      {"123-", "123-", "-123"},          {"1,234.56-", "1234.56-", "-1234.56"},
      {"45.00CR", "45.00", "-45.00"},    {"45.00 cr", "45.00", "-45.00"},
      {"7Cr", "7", "-7"},                {"(12.50)", "12.50", "-12.50"},
      {"( 3 )", "3", "-3"},              {"-5", "-5", "-5"},
      {"12", "12", "12"},                {"(12", "12", "12"},
      {"$(5.00)", "5.00", "5.00"},       {"-", "-", "-"},
      {"CR", "0", "0"},                  {"()", "0", "0"},
      {"DR 5", "5", "5"},
  };
  std::vector<OptionCase> cases;
  for (const Sign& s : signs) {
    // The field is 12 columns wide, more than any value in the list, so the sign at the end is
    // never cut off. The value goes into the case name because it is what tells the failures
    // apart.
    cases.push_back({"Value[" + s.value + "]", Settings().Field(1, 12, N), s.value + "\r\n",
                     s.off + "\r\n", s.on + "\r\n"});
  }
  // The same trailing minus in a C field is text and must come out unmoved.
  cases.push_back({"TextValuesKeepTheirSigns", Settings().Field(1, 4, C), "12-\r\n",
                   "\"12-\"\r\n", "\"12-\"\r\n"});
  cases.push_back({"NumericGroupValueToo", Settings().Group("BAL", 5, 6, N).Field(1, 1, C),
                   "BAL (9.5)\r\nx\r\n", "9.5,\"x\"\r\n", "-9.5,\"x\"\r\n"});
  CheckOption(&ConversionOptions::signs, cases);
}

TEST(PatternsOption, PhrasesAndTriggersAreRegularExpressions) {
  // When the option is off the phrase is plain text. No line contains the two characters ^#, so
  // both lines are converted.
  const Settings comment = Settings().Exclude("^#").Field(1, 20, C);
  // The final exclamation mark stops (a+)+$ from matching, which would make a backtracking matcher
  // try exponentially many ways to split the run of a's. As nothing matches, the line is kept and
  // its first column written.
  const std::string long_line = std::string(100000, 'a') + "!\r\n";
  // A leading exclamation mark turns a phrase round, so lines that do not match are excluded. In
  // the trigger case "advisor: none" has a colon where the pattern wants white space, so it is
  // converted as data under SMITH instead of setting a new group value.
  CheckOption(
      &ConversionOptions::patterns,
      {
          {"AnchoredPhraseSparesATrailingComment", comment,
           "# services\r\nssh 22/tcp # secure\r\n",
           "\"# services\"\r\n\"ssh 22/tcp # secure\"\r\n", "\"ssh 22/tcp # secure\"\r\n"},
          {"BangKeepsOnlyTheLinesThatMatch", Settings().Exclude("!\\|").Field(3, 5, C),
           "prose\r\n| row1 |\r\nmore prose\r\n| row2 |\r\n",
           "\"ose\"\r\n\"row1\"\r\n\"re pr\"\r\n\"row2\"\r\n", "\"row1\"\r\n\"row2\"\r\n"},
          {"AColumnPinnedByItsPlace", Settings().Exclude("^.{3}X").Field(1, 5, C),
           "abcX1\r\nXbcd2\r\n", "\"abcX1\"\r\n\"Xbcd2\"\r\n", "\"Xbcd2\"\r\n"},
          {"CaseIsIgnored", Settings().Exclude("tot(al)?").Field(1, 8, C),
           "TOTAL 5\r\nTot 6\r\nitem 7\r\n",
           "\"TOTAL 5\"\r\n\"Tot 6\"\r\n\"item 7\"\r\n", "\"item 7\"\r\n"},
          {"ALeadingBlankIsWrittenInBrackets", Settings().Exclude("[ ]x$").Field(1, 4, C),
           "a x\r\nax\r\n", "\"a x\"\r\n\"ax\"\r\n", "\"ax\"\r\n"},
          {"TriggerPattern", Settings().Group("^advisor\\s+\\w+", 9, 5, C).Field(1, 5, C),
           "ADVISOR SMITH\r\nalice\r\nadvisor: none\r\nbob\r\n",
           "\"\",\"ADVIS\"\r\n\"\",\"alice\"\r\n\"\",\"advis\"\r\n\"\",\"bob\"\r\n",
           "\"SMITH\",\"alice\"\r\n\"SMITH\",\"advis\"\r\n\"SMITH\",\"bob\"\r\n"},
          {"APatternABacktrackerTakesForeverOnIsQuick", Settings().Exclude("(a+)+$").Field(1, 1, C),
           long_line, "\"a\"\r\n", "\"a\"\r\n"},
      });
}

// Without the option a trigger line only sets group values and writes no row. With it the values
// are set first, so the line's own row already carries them.
TEST(GroupDataOption, ATriggerLineIsWrittenToo) {
  // The advisor stands in columns 9 to 13 and the student in 16 to 21 of the same line, so one
  // line can give both a group value and a field.
  const Settings advisor = Settings().Group("ADVISOR", 9, 5, C).Field(16, 6, C);
  // Exclusion still wins over the trigger: the VOID line writes no row and leaves the advisor
  // empty. With group levels, TERM sits below ADVISOR, so the row for SMITH shows 0 in place of
  // 12.
  CheckOption(
      &ConversionOptions::group_data,
      {
          {"FirstStudentOfEachAdvisorIsKept", advisor,
           "ADVISOR SMITH  alice\r\n               bob\r\nADVISOR JONES  carol\r\n",
           "\"SMITH\",\"bob\"\r\n",
           "\"SMITH\",\"alice\"\r\n\"SMITH\",\"bob\"\r\n\"JONES\",\"carol\"\r\n"},
          {"TheLinesOwnValueComesFirst", advisor, "ADVISOR A      x\r\nADVISOR B      y\r\n", "",
           "\"A\",\"x\"\r\n\"B\",\"y\"\r\n"},
          {"ExcludedTriggerLineIsNoData", Settings(advisor).Exclude("VOID"),
           "ADVISOR VOID   x\r\n               y\r\n", "\"\",\"y\"\r\n", "\"\",\"y\"\r\n"},
          {"WithGroupLevels", Settings(advisor).Group("TERM", 6, 2, N)
                                  .With(&ConversionOptions::group_levels),
           "TERM 12\r\nADVISOR SMITH  alice\r\n", "",
           "\"\",12,\"\"\r\n\"SMITH\",0,\"alice\"\r\n"},
      });
}

// Each column remembers its own last value: on the line with only "pear" the number is filled with
// 12 from above, while "pear" replaces "apple" for the lines below.
TEST(FillDownOption, BlankAndDittoFieldsTakeTheValueAbove) {
  // A ditto mark for the number must stand within columns 8 to 11. There it would otherwise be
  // written as 0, since it holds no digit.
  const Settings items = Settings().Field(1, 6, C).Field(8, 4, N);
  // A ditto mark with nothing above it gives an empty value, not the mark itself. A group trigger
  // clears the memory before its own line's fields are read: with group_data, the blank number
  // beside "pear" gives 0 and not 12, yet "pear" is remembered and fills the next line.
  CheckOption(
      &ConversionOptions::fill_down,
      {
          {"BlankRepeatsTheLastValue", items, "apple  12\r\n       13\r\n       14\r\n",
           "\"apple\",12\r\n\"\",13\r\n\"\",14\r\n",
           "\"apple\",12\r\n\"apple\",13\r\n\"apple\",14\r\n"},
          {"DittoMarksInEveryForm", items,
           "apple  12\r\n\"      \"\r\n''     ''\r\nDiTTo  \"\r\n",
           "\"apple\",12\r\n\"\"\",0\r\n\"''\",0\r\n\"DiTTo\",0\r\n",
           "\"apple\",12\r\n\"apple\",12\r\n\"apple\",12\r\n\"apple\",12\r\n"},
          {"NothingRememberedIsEmpty", items, "       13\r\n\"      5\r\n",
           "\"\",13\r\n\"\"\",5\r\n", "\"\",13\r\n\"\",5\r\n"},
          {"ANewValueIsRememberedFromThen", items, "apple  12\r\npear\r\n       1\r\n",
           "\"apple\",12\r\n\"pear\",0\r\n\"\",1\r\n",
           "\"apple\",12\r\n\"pear\",12\r\n\"pear\",1\r\n"},
          {"AGroupTriggerForgetsEverything", Settings(items).Group("DEPT", 6, 3, C),
           "DEPT A\r\napple  12\r\nDEPT B\r\n       13\r\n",
           "\"A\",\"apple\",12\r\n\"B\",\"\",13\r\n", "\"A\",\"apple\",12\r\n\"B\",\"\",13\r\n"},
          {"ATriggerThatIsDataStartsEmpty",
           Settings(items).Group("DEPT", 18, 1, C).With(&ConversionOptions::group_data),
           "apple  12   DEPT A\r\npear        DEPT B\r\n       7\r\n",
           "\"A\",\"apple\",12\r\n\"B\",\"pear\",0\r\n\"B\",\"\",7\r\n",
           "\"A\",\"apple\",12\r\n\"B\",\"pear\",0\r\n\"B\",\"pear\",7\r\n"},
      });
}

// What counts is the lack of a digit, not a blank field, so a lone minus, a point or CR is emptied
// too. The separators stay, and a row whose only column is empty is still written as a bare line
// end.
TEST(EmptyNumbersOption, ANumberWithoutADigitIsWrittenAsNothing) {
  CheckOption(
      &ConversionOptions::empty_numbers,
      {
          {"BlankDashPointAndCr", Settings().Field(1, 5, N).Field(7, 1, C),
           "     ,a\r\n-    ,b\r\n.    ,c\r\nCR   ,d\r\n12   ,e\r\n",
           "0,\"a\"\r\n-,\"b\"\r\n.,\"c\"\r\n0,\"d\"\r\n12,\"e\"\r\n",
           ",\"a\"\r\n,\"b\"\r\n,\"c\"\r\n,\"d\"\r\n12,\"e\"\r\n"},
          {"ANumericGroupValueToo", Settings().Group("BAL", 5, 3, N).Field(1, 1, C),
           "BAL\r\nx\r\n", "0,\"x\"\r\n", ",\"x\"\r\n"},
          {"WithSignsALoneSignIsEmpty",
           Settings().Field(1, 6, N).With(&ConversionOptions::signs), "(5)\r\nCR\r\n",
           "-5\r\n0\r\n", "-5\r\n\r\n"},
          {"TextValuesAreLeftAlone", Settings().Field(1, 3, C), "   \r\n-\r\n",
           "\"-\"\r\n", "\"-\"\r\n"},
      });
}

// A value runs from the start of its first word to the end of its last, keeping the blanks or tabs
// between them as they are: words 3 and 4 of "user 7 x  y" give "x  y" with both blanks. A length
// beyond the last word stops there, so a large one takes the rest of the line.
TEST(WordsOption, StartAndLengthCountWords) {
  CheckOption(
      &ConversionOptions::words,
      {
          {"WordsOfAWidenedColumn", Settings().Field(2, 1, N).Field(3, 2, C),
           "root  123456  ab cd  ef\r\nuser 7 x  y\r\n", "0,\"ot\"\r\n0,\"er\"\r\n",
           "123456,\"ab cd\"\r\n7,\"x  y\"\r\n"},
          {"LengthPastTheLastWordEndsThere", Settings().Field(1, 9, C), "alpha beta gamma\r\n",
           "\"alpha bet\"\r\n", "\"alpha beta gamma\"\r\n"},
          {"StartPastTheLastWordIsEmpty", Settings().Field(4, 1, C).Field(1, 1, C),
           "abcdef g\r\n", "\"d\",\"a\"\r\n", "\"\",\"abcdef\"\r\n"},
          {"TabsSeparateWordsAndStayBetweenThem", Settings().Field(1, 2, C),
           "one\ttwo three\r\n", "\"on\"\r\n", "\"one\ttwo\"\r\n"},
          {"GroupRowsCountWordsToo", Settings().Group("USER", 2, 1, C).Field(1, 1, C),
           "USER alice x\r\nrow\r\n", "\"S\",\"r\"\r\n", "\"ALICE\",\"row\"\r\n"},
          {"AWordFarOutOnALongLine", Settings().Field(2, 1, C),
           "first" + std::string(3000, ' ') + "second\r\n", "\"i\"\r\n", "\"second\"\r\n"},
      });
}

// Only form feed and tab handling change the line itself. Other options act on values or output,
// so they must leave it untouched.
TEST(LineAsConverted, IsTheLineThatTestsAndCutsSee) {
  struct Case {
    std::string line;
    ConversionOptions options;
    std::string seen;
  };
  ConversionOptions form_feeds;
  form_feeds.strip_form_feeds = true;
  ConversionOptions tabs;
  tabs.expand_tabs = true;
  ConversionOptions both = form_feeds;
  both.expand_tabs = true;
  ConversionOptions unrelated;
  // Options that do not alter the line, set together to show that it comes back byte for byte.
  unrelated.signs = unrelated.header_line = unrelated.quote_doubling = true;
  // The order of the two steps shows in the first column. With tabs alone the form feed counts as
  // one column and the tab adds seven blanks. With both, the form feed goes first and the tab adds
  // eight. The letter a stands in column 9 either way.
  const Case cases[] = {
      {"\f\ta\tb", {}, "\f\ta\tb"},
      {"\f\ta\tb", unrelated, "\f\ta\tb"},
      {"\f\ta\tb", form_feeds, "\ta\tb"},
      {"\f\ta\tb", tabs, "\f       a       b"},
      {"\f\ta\tb", both, "        a       b"},
      {"\f\f", both, ""},
      {"", both, ""},
      {"abcdefg\t|", tabs, "abcdefg |"},
  };
  for (const Case& c : cases) EXPECT_EQ(LineAsConverted(c.line, c.options), c.seen) << c.line;
}

// Without the option the result is an empty string, not a lone line end. With it the header brings
// its own CR LF.
TEST(HeaderLine, IsEmptyWithoutTheOption) {
  EXPECT_EQ(HeaderLine(Settings().Field(1, 1, C, "A")), "");
  EXPECT_EQ(HeaderLine(Settings().Field(1, 1, C, "A").With(&ConversionOptions::header_line)),
            "\"A\"\r\n");
}

}  // namespace
}  // namespace colsift::testing
