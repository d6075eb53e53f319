/*
 * Checks the names that OutputColumns gives the columns of an output, once as header text and once
 * as SQL identifiers. Settings are built in memory, and two helpers reduce the columns to one list
 * of names each, in output order. The two spellings are made unique separately, so a column can
 * have a suffix in one and not in the other.
 */
#include "settings/column_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/convert/settings_builder.h"

namespace colsift::testing {
namespace {

constexpr int16_t C = kTypeCharacter;
constexpr int16_t N = kTypeNumeric;

std::vector<std::string> HeaderNames(const ConversionSettings& settings, bool sources = false) {
  std::vector<std::string> names;
  for (const OutputColumn& column : OutputColumns(settings, sources)) names.push_back(column.header);
  return names;
}

std::vector<std::string> SqlNames(const ConversionSettings& settings, bool sources = false) {
  std::vector<std::string> names;
  for (const OutputColumn& column : OutputColumns(settings, sources)) names.push_back(column.sql);
  return names;
}

// header and sql run in parallel, one entry per column, so both also check which rows make a
// column.
struct NamingCase {
  const char* what;
  Settings settings;
  std::vector<std::string> header;
  std::vector<std::string> sql;
};

// Repeats are found without regard to case and numbered from 2, skipping names in use: after "A 2"
// and "A", a second A becomes "A 3". Fallback names carry the row number, not the column's
// position, so --- in row 3 is field_3 in SQL while the header keeps it. The row given 0 as its
// second number makes no column, and without field rows the groups make none either.
TEST(OutputColumns, NameEveryColumnForTheHeaderAndForSql) {
  const NamingCase cases[] = {
      {"TriggerLosesItsColonAndBlanks", Settings().Group("  STATION: ", 10, 5, C).Field(1, 4, C, "Unit price"),
       {"STATION", "Unit price"}, {"station", "unit_price"}},
      {"SeveralColonsAndInnerBlanksBeforeThem", Settings().Group("ACCOUNT NO :: ", 1, 2, C).Field(1, 1, C, "X"),
       {"ACCOUNT NO", "X"}, {"account_no", "x"}},
      {"RepeatedNameTakesNumberedSuffixes",
       Settings().Field(1, 2, N, "CPU UTILIZATION").Field(3, 2, N, "CPU UTILIZATION").Field(5, 2, N, "cpu utilization"),
       {"CPU UTILIZATION", "CPU UTILIZATION 2", "cpu utilization 3"},
       {"cpu_utilization", "cpu_utilization_2", "cpu_utilization_3"}},
      {"SuffixSkipsANameAlreadyTaken",
       Settings().Field(1, 1, C, "A 2").Field(2, 1, C, "A").Field(3, 1, C, "A"),
       {"A 2", "A", "A 3"}, {"a_2", "a", "a_3"}},
      {"PunctuationRunsAreOneUnderscoreAndNoneAtTheEnds",
       Settings().Field(1, 1, C, "% of total (net)").Field(2, 1, C, "Qty.").Field(3, 1, C, "order"),
       {"% of total (net)", "Qty.", "order"}, {"of_total_net", "qty", "order"}},
      {"EmptyAndPunctuationOnlyNamesFallBackToTheRow",
       Settings().FieldRow(1, 1, 1, C, "").FieldRow(3, 2, 1, C, "---").FieldRow(4, 0, 9, C, "UNUSED"),
       {"FIELD1", "---"}, {"field_1", "field_3"}},
      {"GroupRowWithoutTriggerMakesNoColumnAndAColonAloneFallsBack",
       Settings().GroupRow(1, "   ", 1, 2, C).GroupRow(2, ":", 1, 2, C).Field(1, 2, C, "V"),
       {"GROUP2", "V"}, {"group_2", "v"}},
      {"SqlNamesAreMadeUniqueOnTheirOwnSpelling",
       Settings().Field(1, 1, C, "Unit price").Field(2, 1, C, "unit-price"),
       {"Unit price", "unit-price"}, {"unit_price", "unit_price_2"}},
      {"NoFieldRowMeansNoColumns", Settings().Group("G", 1, 2, C), {}, {}},
  };
  for (const NamingCase& c : cases) {
    EXPECT_EQ(HeaderNames(c.settings), c.header) << c.what;
    EXPECT_EQ(SqlNames(c.settings), c.sql) << c.what;
  }
}

// A pattern with operators is no readable name, so the column falls back to its row number.
// REGION: has none and keeps its name although patterns are on.
TEST(OutputColumns, PatternTriggerWithOperatorsIsNamedAfterItsRow) {
  const Settings settings = Settings()
                                .Group("^ST[A-Z]+:", 1, 2, C)
                                .Group("REGION:", 3, 2, C)
                                .Field(1, 2, C, "V")
                                .With(&ConversionOptions::patterns);
  EXPECT_EQ(HeaderNames(settings), (std::vector<std::string>{"GROUP1", "REGION", "V"}));
  EXPECT_EQ(SqlNames(settings), (std::vector<std::string>{"group_1", "region", "v"}));
  // Without the option the same text is a plain trigger and names its column.
  EXPECT_EQ(HeaderNames(Settings().Group("^ST[A-Z]+:", 1, 2, C).Field(1, 2, C, "V"))[0],
            "^ST[A-Z]+");
}

// The source columns are named first, so the field called "Source line" is the one that gets the
// suffix, even though it differs from SOURCE LINE in case.
TEST(OutputColumns, SourceColumnsComeFirstAndKeepTheirNamesOverAField) {
  const std::vector<OutputColumn> columns =
      OutputColumns(Settings().Group("DAY", 1, 2, C).Field(1, 2, N, "Source line"), true);
  ASSERT_EQ(columns.size(), 4u);
  EXPECT_EQ(columns[0].source, ColumnSource::kSourceFile);
  EXPECT_EQ(columns[1].source, ColumnSource::kSourceLine);
  EXPECT_EQ(columns[2].source, ColumnSource::kGroup);
  EXPECT_EQ(columns[3].source, ColumnSource::kField);
  // The row counts within the field rows: this is the fourth column but field row 1.
  EXPECT_EQ(columns[3].row, 1);
  EXPECT_EQ(columns[3].type, N);
  EXPECT_EQ(HeaderNames(Settings().Group("DAY", 1, 2, C).Field(1, 2, N, "Source line"), true),
            (std::vector<std::string>{"SOURCE FILE", "SOURCE LINE", "DAY", "Source line 2"}));
  EXPECT_EQ(SqlNames(Settings().Group("DAY", 1, 2, C).Field(1, 2, N, "Source line"), true),
            (std::vector<std::string>{"source_file", "source_line", "day", "source_line_2"}));
}

}  // namespace
}  // namespace colsift::testing
