// The rules of the line conversion, as a table of (settings, input bytes, expected output).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/convert/engine_runner.h"
#include "tests/convert/settings_builder.h"
#include "tests/convert/type_codes.h"

namespace colsift::testing {
namespace {

using namespace std::string_literals;

// Pairs settings and input bytes with the exact output bytes, and checks each pair three ways:
// through Convert, through RunEngine with tiny buffers and one-byte reads, and through
// ModelConvert. The table from RuleCases feeds one parameterised test, so a new row becomes a test
// of its own without more code. Since the expected bytes are written out by hand, a mistake shared
// by the engine and the model still shows. NumericOnly is also tested directly, without any
// settings or lines around it.
struct RuleCase {
  std::string name;
  Settings settings;
  std::string input;
  std::string expected;
};

// GoogleTest finds this operator through the namespace of RuleCase and uses it to print a failing
// parameter. Without it the parameter would be shown as a dump of the object's raw bytes.
std::ostream& operator<<(std::ostream& os, const RuleCase& c) { return os << c.name; }

// A row whose text holds zero bytes needs the s suffix, because a plain literal turned into a
// std::string ends at its first zero. Names must be unique and made of ASCII letters and digits,
// since they become part of the test names.
std::vector<RuleCase> RuleCases() {
  // Two rows traced: "ab\rcd\nef\r\ngh\n\rij" has four line ends, CR, LF, CR LF and LF CR, so it
  // gives five lines and no blank one between them. In the row of extreme numbers, start 32767
  // plus length 32767 is 65534, too large for 16 bits, and must read as past the end of the line;
  // the rows with start or length -32768 add no column, which leaves one group and two field
  // values.
  return {
      {"EmptyInputGivesEmptyOutput", Settings().Field(1, 3, C), "", ""},
      {"CrLfCrLfAndLfCrEachEndLines", Settings().Field(1, 3, C),
       "ab\rcd\nef\r\ngh\n\rij", "\"ab\"\r\n\"cd\"\r\n\"ef\"\r\n\"gh\"\r\n\"ij\"\r\n"},
      {"LastLineWithoutEndIsConverted", Settings().Field(1, 9, kPlain), "one\r\ntwo",
       "one\r\ntwo\r\n"},
      {"ZeroBytesAreDroppedBeforeColumnsCount", Settings().Field(2, 3, C),
       "a\0bcd\r\n\0\0\r\n"s, "\"bcd\"\r\n"},
      {"ZeroBytesBetweenCrAndLfAddNoLine", Settings().Field(1, 3, C), "ab\r\0\ncd"s,
       "\"ab\"\r\n\"cd\"\r\n"},
      {"BlankLinesAreSkipped", Settings().Field(1, 10, kPlain),
       "   \t \x0c\r\n\xC4\xC4\xB3\xCD\r\n~~~~\r\n{|}\x7f\r\n-----\r\n===\r\n!\r\nz\r\n",
       "-----\r\n===\r\n!\r\nz\r\n"},
      {"PhraseMatchesInsideWordsInAnyCase", Settings().Exclude("page").Field(1, 10, kPlain),
       "Homepage 1\r\nPAGED\r\nkeep\r\nPa ge\r\n", "keep\r\nPa ge\r\n"},
      {"EmptyOrSpacesOnlyPhraseNeverExcludes",
       Settings().Exclude("").Exclude("     ").Field(1, 4, kPlain), "data\r\n  x \r\n",
       "data\r\nx\r\n"},
      {"PhraseIsTrimmedButInnerSpacesMustMatch",
       Settings().Exclude("  bytes free  ").Field(1, 20, kPlain),
       "3 bytes free\r\nbytes  free\r\nbytesfree\r\n", "bytes  free\r\nbytesfree\r\n"},
      {"ZeroBytesInPhraseNeverMatch",
       Settings().Exclude("a\0b"s).Exclude(std::string(32, '\0')).Field(1, 4, kPlain),
       "ab\r\na b\r\n", "ab\r\na b\r\n"},
      {"UpperCasingTouchesOnlyAsciiLetters",
       Settings().Exclude("\x82t\x82").Field(1, 4, kPlain), "\x82T\x82\r\n\x90T\x90\r\n",
       "\x90T\x90\r\n"},
      {"GroupValueIsCutUpperCasedAndTrimmed",
       Settings().Group("Customer", 10, 8, C).Field(1, 5, C),
       "Customer ACME corp\r\n item1\r\ncustomer Beta\r\nitem2\r\n",
       "\"ACME COR\",\"item\"\r\n\"BETA\",\"item2\"\r\n"},
      {"GroupColumnsBeforeAnyTriggerAreEmpty",
       Settings().Group("AAA", 1, 3, C).Group("BBB", 1, 3, N).Group("CCC", 1, 3, kPlain)
           .Field(1, 4, C),
       "data\r\n", "\"\",0,,\"data\"\r\n"},
      {"LineTriggeringTwoRowsSetsBothAndIsNotWritten",
       Settings().Group("AAA:", 5, 2, C).Group("BBB:", 12, 2, C).Field(1, 2, C),
       "AAA:x1 BBB:y1\r\nd1\r\naaa:x2\r\nd2\r\n",
       "\"X1\",\"Y1\",\"d1\"\r\n\"X2\",\"Y1\",\"d2\"\r\n"},
      {"ExcludedTriggerLineChangesNoGroupValue",
       Settings().Exclude("skip").Group("G=", 3, 2, C).Field(1, 2, C),
       "G=aa\r\nd1\r\nG=bb skip\r\nd2\r\n", "\"AA\",\"d1\"\r\n\"AA\",\"d2\"\r\n"},
      {"GroupWithLengthZeroGivesEmptyValue", Settings().Group("G", 5, 0, N).Field(1, 2, C),
       "G 123\r\nd1\r\n", "0,\"d1\"\r\n"},
      {"GroupRowWithoutTriggerAddsNoColumn",
       Settings().GroupRow(1, "   ", 1, 3, C).GroupRow(3, "X", 2, 3, C).Field(1, 2, C),
       "X abc\r\nd1\r\n", "\"AB\",\"d1\"\r\n"},
      {"GroupRowsPastTenAreNotRead",
       Settings().GroupRow(11, "data", 1, 4, C).Field(1, 4, C), "data\r\n", "\"data\"\r\n"},
      {"FieldRowTwentyIsRead", Settings().FieldRow(20, 1, 2, C), "data\r\n", "\"da\"\r\n"},
      {"CommaInValueByType", Settings().Field(1, 5, C).Field(1, 5, kPlain).Field(1, 5, N),
       "1,234\r\n", "\"1,234\",1,234,1234\r\n"},
      {"DoubleQuoteIsNotDoubled", Settings().Field(1, 5, C), "a\"b\r\n", "\"a\"b\"\r\n"},
      {"SpacesOnlyFieldOfPlainTypeGivesEmptyLine", Settings().Field(3, 2, kPlain),
       "ab    cd\r\n", "\r\n"},
      {"NoUsableFieldRowMeansNoOutput",
       Settings().Group("X", 1, 1, C).FieldRow(1, 0, 5, C).FieldRow(2, 5, 0, C)
           .FieldRow(3, -1, 3, C).FieldRow(4, 2, -3, N),
       "X\r\ndata\r\n", ""},
      {"FieldPastEndOfLineGivesEmptyValue",
       Settings().Field(20, 5, C).Field(20, 5, N).Field(20, 5, kPlain).Field(1, 1, C),
       "abc\r\n", "\"\",0,,\"a\"\r\n"},
      {"ExtremeStartAndLengthNeverOverflow",
       Settings().Field(32767, 32767, C).Field(1, 32767, C).Field(-32768, 5, C)
           .Field(2, -32768, C).Group("abc", 32767, 32767, C),
       "abc\r\nabd\r\n", "\"\",\"\",\"abd\"\r\n"},
      {"ColumnsFollowTableOrderAndSkippedRowsAddNoComma",
       Settings().FieldRow(1, 5, 3, C).FieldRow(2, 0, 0, C).FieldRow(5, 1, 3, C),
       "abc def\r\n", "\"def\",\"abc\"\r\n"},
      {"UnknownTypeCodesActAsNone", Settings().Field(1, 3, 7).Field(1, 3, -1), "a b\r\n",
       "a b,a b\r\n"},
      {"FieldsKeepCaseTabsAndHighBytes", Settings().Field(1, 6, C), "\tAb\x82z \r\n",
       "\"\tAb\x82z\"\r\n"},
      {"NumericFieldKeepsMinusPointAndDigits",
       Settings().Field(1, 12, N).Field(13, 6, N).Field(19, 3, N),
       "  -1,234.50-(12) abcxyz\r\n", "-1234.50-,12,0\r\n"},
      {"LongSpaceRunsAroundValueAreTrimmed", Settings().Field(1, 40, C).Field(2, 16, kPlain),
       std::string(17, ' ') + "a  b" + std::string(19, ' ') + "\r\n", "\"a  b\",\r\n"},
      {"PhraseFoundAtAnyOffsetOfLongLine",
       Settings().Exclude("TOTAL").Exclude("x").Field(1, 3, kPlain),
       std::string(37, '.') + "total\r\n" + std::string(16, '.') + "Total" + std::string(20, '.') + "\r\n" +
           std::string(60, '.') + "\r\n" + std::string(60, '.') + "X\r\n",
       "...\r\n"},
      {"GroupValueKeepsTabs", Settings().Group("ID", 3, 6, C).Field(1, 1, C),
       "ID\tx  \r\nd\r\n", "\"\tX\",\"d\"\r\n"},
  };
}

// Has no state of its own, so the rows can't influence each other.
class ConversionRule : public ::testing::TestWithParam<RuleCase> {};

// The input goes in whole first, then in pieces, so a failure of the second part alone points to
// state carried across buffers or reads and not to the rule itself.
TEST_P(ConversionRule, GivesExpectedBytes) {
  const RuleCase& c = GetParam();
  EXPECT_EQ(Convert(c.settings, c.input), c.expected);
  // The same bytes with the smallest buffers and one-byte reads.
  const EngineRun small = RunEngine(c.settings, c.input, {}, {64, 1}, 1);
  // Checked apart from the bytes, because a run that stopped with an error could still match,
  // above all in the rows that expect no output.
  EXPECT_EQ(small.outcome.error_number, 0);
  EXPECT_EQ(small.outcome.output, c.expected);
  // And the reference model agrees on every rule.
  EXPECT_EQ(ModelConvert(c.settings, c.input).output, c.expected);
}

// GoogleTest appends this to the test name in place of the row's index, so inserting a row doesn't
// rename the tests after it.
std::string RuleName(const ::testing::TestParamInfo<RuleCase>& rule) { return rule.param.name; }

// ValuesIn copies the rows, so the temporary vector may go away. A row then runs as, for example,
// Rules/ConversionRule.GivesExpectedBytes/BlankLinesAreSkipped.
INSTANTIATE_TEST_SUITE_P(Rules, ConversionRule, ::testing::ValuesIn(RuleCases()), RuleName);

// The value is filtered character by character and not parsed as a number: signs and points stay
// where they stand, however many there are, so "2-28-90" and "--1..2" come back unchanged and
// "1:46p" closes up to "146". When nothing is left the result is "0", not an empty string.
TEST(NumericOnly, KeepsOnlyMinusPointAndDigits) {
  // The literal "\xB3" "9\xFA" is split because a hex escape takes every hex digit that follows,
  // so the 9 would otherwise become part of the first escape.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"2-28-90", "2-28-90"}, {"1:46p", "146"},       {"D:\\FP", "0"},
      {"", "0"},              {"   ", "0"},           {"+1,234.50", "1234.50"},
      {"$(12)", "12"},        {"12-", "12-"},         {"--1..2", "--1..2"},
      {" 7 8 ", "78"},        {"\t5\t", "5"},         {"\xB3" "9\xFA", "9"},
  };
  for (const auto& [value, expected] : cases) {
    // All values share one test, so the message has to say which one failed.
    EXPECT_EQ(NumericOnly(value), expected) << "value: " << value;
  }
}

}  // namespace
}  // namespace colsift::testing
