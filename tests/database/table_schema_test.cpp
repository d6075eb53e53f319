/*
 * Checks how conversion settings become a table definition, comparing values and SQL text in
 * memory without opening a database. Settings pass through OutputColumns and TableColumns to
 * CreateTableStatement, which writes the SQL. The quoting, table name and table comparison checks
 * use handwritten input instead.
 */
#include "database/table_schema.h"

#include <gtest/gtest.h>

#include "database/sql_names.h"
#include "settings/column_names.h"

namespace colsift::database {
namespace {

TableRow Row(std::string text, int16_t start, int16_t length, int16_t type) {
  return TableRow{std::move(text), start, length, type};
}

TEST(TableSchema, DescriptionGivesValidUniqueNamesAndTypesInEitherDialect) {
  ConversionSettings settings;
  settings.GroupIdTable().Row(1) = Row("STATION:", 1, 10, kTypeCharacter);
  // Nothing usable remains of this text, so the name comes from the table kind and row number:
  // group_2. The empty field text below becomes field_3 likewise.
  settings.GroupIdTable().Row(2) = Row("  :  ", 1, 5, kTypeNumeric);  // no name left
  settings.FieldTable().Row(1) = Row("Unit price", 1, 5, kTypeNumeric);
  // Both this and "Unit price" reduce to unit_price, so the later one gets the suffix _2.
  settings.FieldTable().Row(2) = Row("UNIT-PRICE", 7, 5, kTypeCharacter);
  settings.FieldTable().Row(3) = Row("", 13, 5, kTypeCharacter);
  settings.FieldTable().Row(4) = Row("order", 19, 5, 0);
  // Each run of other characters becomes one underscore and none is left at the end: "Größe "x""
  // gives gr_e_x.
  settings.FieldTable().Row(5) = Row("Größe \"x\"", 25, 5, kTypeCharacter);
  const std::string expected =
      "CREATE TABLE \"daily\" (\n"
      "  \"source_file\" TEXT,\n"
      "  \"source_line\" INTEGER,\n"
      "  \"station\" TEXT,\n"
      "  \"group_2\" NUMERIC,\n"
      "  \"unit_price\" NUMERIC,\n"
      "  \"unit_price_2\" TEXT,\n"
      "  \"field_3\" TEXT,\n"
      "  \"order\" TEXT,\n"
      "  \"gr_e_x\" TEXT\n"
      ");\n";
  // Passing true puts source_file and source_line ahead of the group and field columns.
  const std::vector<TableColumn> columns = TableColumns(OutputColumns(settings, true));
  EXPECT_EQ(CreateTableStatement(Dialect::kSqlite, "daily", columns), expected);
  EXPECT_EQ(CreateTableStatement(Dialect::kPostgresql, "daily", columns), expected);
}

TEST(TableSchema, ValuesReadBackByTheirType) {
  ConversionSettings settings;
  settings.FieldTable().Row(1) = Row("a", 1, 5, kTypeCharacter);
  settings.FieldTable().Row(2) = Row("b", 1, 5, kTypeNumeric);
  settings.FieldTable().Row(3) = Row("c", 1, 5, 0);
  const std::vector<TableColumn> columns = TableColumns(OutputColumns(settings, true));
  // Two source columns and three fields; an assertion, because the lines below index up to 4.
  ASSERT_EQ(columns.size(), 5u);
  EXPECT_EQ(columns[0].form, ValueForm::kQuoted);  // the input's name
  EXPECT_EQ(columns[1].form, ValueForm::kNumber);  // its line
  EXPECT_EQ(columns[2].form, ValueForm::kQuoted);
  EXPECT_EQ(columns[3].form, ValueForm::kNumber);
  // A field of no type is stored as text like a character field, but its values take the plain
  // form rather than the quoted one.
  EXPECT_EQ(columns[4].form, ValueForm::kPlain);
  EXPECT_EQ(columns[4].type, SqlType::kText);
}

TEST(TableSchema, IdentifiersAreAlwaysQuoted) {
  EXPECT_EQ(QuoteIdentifier("order"), "\"order\"");
  // A quote inside the name is doubled, as is the apostrophe in a literal below.
  EXPECT_EQ(QuoteIdentifier("a\"b"), "\"a\"\"b\"");
  EXPECT_EQ(QuoteLiteral("it's"), "'it''s'");
  // The last argument adds IF NOT EXISTS; quoting lets reserved words such as "select" serve as
  // names.
  EXPECT_EQ(CreateTableStatement(Dialect::kSqlite, "date",
                                 {{"select", SqlType::kInteger, ValueForm::kNumber}}, true),
            "CREATE TABLE IF NOT EXISTS \"date\" (\n  \"select\" INTEGER\n);\n");
}

TEST(TableSchema, PlainTableNames) {
  // A leading digit passes, but non-ASCII letters and dots do not. The last two names mark the
  // length limit: 60 + 3 = 63 characters pass, 64 fail.
  const struct {
    const char* name;
    bool plain;
  } cases[] = {
      {"sales", true},         {"Sales_2024", true},  {"_x", true},   {"9lives", true},
      {"", false},             {"a b", false},        {"a-b", false}, {"a;drop", false},
      {"\"x\"", false},        {"größe", false},      {"a.b", false},
      {"abcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghij123", true},
      {"abcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghij1234", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsPlainTableName(c.name), c.plain) << c.name;
}

TEST(TableSchema, DefaultTableNameFromTheParameterFile) {
  // Directory, last extension and trailing blanks are dropped, so "a.b.par" gives a_b. The leading
  // dot of ".hidden" starts no extension, and "---" leaves nothing, so "report" stands in.
  const struct {
    const char* file;
    const char* table;
  } cases[] = {
      {"DIRLIST.PAR", "dirlist"},      {"reports/Bank 2024.par  ", "bank_2024"},
      {"noext", "noext"},              {".hidden", "hidden"},
      {"---.par", "report"},           {"a.b.par", "a_b"},
  };
  for (const auto& c : cases) EXPECT_EQ(DefaultTableName(c.file), c.table) << c.file;
}

TEST(TableSchema, ExistingTableMustHaveTheSameColumnsInOrder) {
  const std::vector<TableColumn> wanted = {{"name", SqlType::kText, ValueForm::kQuoted},
                                           {"size", SqlType::kNumeric, ValueForm::kNumber}};
  // No value means the table fits; otherwise the result is the message to show.
  EXPECT_FALSE(TableDifference({{"name", "TEXT"}, {"size", "NUMERIC"}}, wanted));
  // Case is ignored in both names and types.
  EXPECT_FALSE(TableDifference({{"NAME", "text"}, {"Size", "numeric"}}, wanted));
  const std::optional<std::string> swapped =
      TableDifference({{"size", "NUMERIC"}, {"name", "TEXT"}}, wanted);
  // Must hold before the message is dereferenced.
  ASSERT_TRUE(swapped);
  EXPECT_EQ(*swapped,
            "the table has the columns (size numeric, name text), the conversion writes "
            "(name text, size numeric)");
  // A near type is still a difference, and so is a missing or an extra column.
  EXPECT_TRUE(TableDifference({{"name", "TEXT"}, {"size", "INTEGER"}}, wanted));
  EXPECT_TRUE(TableDifference({{"name", "TEXT"}}, wanted));
  EXPECT_TRUE(TableDifference({{"name", "TEXT"}, {"size", "NUMERIC"}, {"x", "TEXT"}}, wanted));
}

}  // namespace
}  // namespace colsift::database
