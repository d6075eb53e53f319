/*
 * Checks how one delimited line is split into typed values for a table's columns, and which texts
 * count as decimal numbers. Lines that fit must give no error and the exact kind and text of each
 * value; lines that don't must give the exact message. Both row tests read against the same three
 * columns, one of each value form.
 */
#include "database/delimited_row.h"

#include <gtest/gtest.h>

namespace colsift::database {
namespace {

using Kind = RowValue::Kind;

// Columns: a quoted text, a number, a plain text.
const std::vector<TableColumn> kColumns = {{"name", SqlType::kText, ValueForm::kQuoted},
                                           {"size", SqlType::kNumeric, ValueForm::kNumber},
                                           {"note", SqlType::kText, ValueForm::kPlain}};

struct Expected {
  Kind kind;
  const char* text;
};

TEST(DelimitedRow, ValuesReadBackWhole) {
  // An empty value depends on its column: in the second line the quoted and plain ones are empty
  // texts, but the number is null. Doubled quotes in a quoted value become one, so """" reads as a
  // single quote, while a plain value keeps its quote as it stands.
  const struct {
    const char* line;
    std::vector<Expected> values;
  } cases[] = {
      {R"("FP",165232,EXE)", {{Kind::kText, "FP"}, {Kind::kNumber, "165232"}, {Kind::kText, "EXE"}}},
      {R"("",,)", {{Kind::kText, ""}, {Kind::kNull, ""}, {Kind::kText, ""}}},
      {R"("a,b",-1.5,x"y)", {{Kind::kText, "a,b"}, {Kind::kNumber, "-1.5"}, {Kind::kText, "x\"y"}}},
      {R"("say ""hi""",0,)", {{Kind::kText, "say \"hi\""}, {Kind::kNumber, "0"}, {Kind::kText, ""}}},
      {R"("""",1,)", {{Kind::kText, "\""}, {Kind::kNumber, "1"}, {Kind::kText, ""}}},
  };
  // Shared by all cases, so values left over from one line would show up in the next.
  std::vector<RowValue> values;
  std::string scratch;
  for (const auto& c : cases) {
    ASSERT_EQ(ReadDelimitedRow(c.line, kColumns, values, scratch), std::nullopt) << c.line;
    ASSERT_EQ(values.size(), c.values.size()) << c.line;
    for (size_t i = 0; i < values.size(); ++i) {
      EXPECT_EQ(values[i].kind, c.values[i].kind) << c.line << " value " << i;
      EXPECT_EQ(values[i].text, c.values[i].text) << c.line << " value " << i;
    }
  }
}

TEST(DelimitedRow, LinesThatDoNotFitTheColumnsAreRefused) {
  // In the last case the quote after F closes the value, and the P that follows is not the comma
  // needed there.
  const struct {
    const char* line;
    const char* message;
  } cases[] = {
      {R"("FP",1,a,b)", "the line holds more values than the table has columns (3): a comma "
                        "inside a value of no type"},
      {R"("FP",1)", "the line does not hold a value for each of the table's 3 columns"},
      {R"(FP,1,a)", "the value of column name is not in quotes"},
      {R"("FP,1,a)", "the value of column name has no closing quote"},
      {R"("F"P",1,a)", "the line does not hold a value for each of the table's 3 columns"},
  };
  std::vector<RowValue> values;
  std::string scratch;
  for (const auto& c : cases) {
    EXPECT_EQ(ReadDelimitedRow(c.line, kColumns, values, scratch), c.message) << c.line;
  }
}

// Digits on one side of the point are enough, but there must be at least one, and the only sign
// taken is a leading minus.
TEST(DelimitedRow, DecimalNumbers) {
  for (const char* number : {"0", "-12", "1234.50", ".5", "-.5", "7.", "007"}) {
    EXPECT_TRUE(IsDecimalNumber(number)) << number;
  }
  for (const char* other : {"", "-", ".", "-.", "2-28-90", "1.2.3", "12-", "1e5", " 1", "+1"}) {
    EXPECT_FALSE(IsDecimalNumber(other)) << other;
  }
}

}  // namespace
}  // namespace colsift::database
