/*
 * Checks how the command line takes the options for database output and for printing a schema.
 * ParseCommandLine stores them in CommandLine::database and refuses combinations that make no
 * sense, while NamesDatabase decides from the output name alone whether it means a database. The
 * misuse cases compare whole messages, so changing a wording means changing it here too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"

namespace colsift {
namespace {

using Action = CommandLine::Action;

TEST(DatabaseOptionsTest, TableOptionsAreTakenWithADatabaseOutput) {
  // Mixes both ways to give a value, "--output=..." and "--table" followed by its name. The table
  // name keeps its capitals.
  const CommandLine line =
      ParseCommandLine({"--params=X.PAR", "--output=sqlite:out.db", "--table", "Sales_2024",
                        "--replace-table", "--single-transaction"});
  // Stops here on a usage error and prints its text, since the fields below would then say little.
  ASSERT_EQ(line.action, Action::kRun) << line.usage_error;
  EXPECT_EQ(line.database.table, "Sales_2024");
  EXPECT_TRUE(line.database.replace_table);
  EXPECT_TRUE(line.database.single_transaction);
  EXPECT_FALSE(line.database.schema);

  // A schema needs no output, and --table is allowed with it.
  const CommandLine schema = ParseCommandLine({"--params=X.PAR", "--schema=postgresql", "--table=t"});
  ASSERT_EQ(schema.action, Action::kRun) << schema.usage_error;
  EXPECT_EQ(schema.database.schema, "postgresql");
}

TEST(DatabaseOptionsTest, OutputsThatNameADatabase) {
  const struct {
    const char* output;
    bool database;
  } cases[] = {
      {"sqlite:a.db", true},        {"postgresql:", true},          {"postgresql:dbname=x", true},
      {"postgresql://u@h/db", true}, {"postgres://h/db", true},     {"./sqlite:a.db", false},
      {"out.csv", false},           {"-", false},                   {"SQLITE:a.db", false},
  };
  for (const auto& c : cases) EXPECT_EQ(NamesDatabase(std::string(c.output)), c.database) << c.output;
}

TEST(DatabaseOptionsTest, MisusesAreUsageErrors) {
  const struct {
    std::vector<std::string> arguments;
    const char* error;
  } cases[] = {
      {{"--params=X.PAR", "--output=sqlite:a.db", "--table=a-b"},
       "option --table needs a plain name: letters, digits and _, at most 63"},
      {{"--params=X.PAR", "--output=sqlite:a.db", "--table=order;drop"},
       "option --table needs a plain name: letters, digits and _, at most 63"},
      {{"--params=X.PAR", "--output=sqlite:a.db", "--table="},
       "option --table needs a plain name: letters, digits and _, at most 63"},
      {{"--params=X.PAR", "--schema=mysql"}, "option --schema needs sqlite or postgresql"},
      {{"--params=X.PAR", "--schema"}, "option --schema needs a value"},
      {{"--params=X.PAR", "--schema=sqlite", "--schema=sqlite"}, "option --schema given twice"},
      {{"--params=X.PAR", "--output=sqlite:a.db", "--replace-table=yes"},
       "option --replace-table takes no value"},
      {{"--params=X.PAR", "--output=sqlite:"},
       "--output=sqlite: needs the database file's name after the colon"},
      {{"--params=X.PAR", "--output=out.csv", "--table=t"},
       "--table, --replace-table and --single-transaction need --output=sqlite:FILE or "
       "--output=postgresql:CONNINFO"},
      {{"--params=X.PAR", "--schema=sqlite", "--replace-table"},
       "--table, --replace-table and --single-transaction need --output=sqlite:FILE or "
       "--output=postgresql:CONNINFO"},
      {{"--params=X.PAR", "--schema=sqlite", "--output=sqlite:a.db"},
       "--schema prints the table and converts nothing: give it without --output or --check"},
      {{"--schema=sqlite"}, "the database options need a parameter file (--params=FILE)"},
  };
  for (const auto& c : cases) {
    const CommandLine line = ParseCommandLine(c.arguments);
    // The last argument labels the case in a failure message.
    EXPECT_EQ(line.action, Action::kUsageError) << c.arguments.back();
    EXPECT_EQ(line.usage_error, c.error) << c.arguments.back();
  }
}

}  // namespace
}  // namespace colsift
