// A converted ledger with quotes in its values, page breaks, tabs and accounting signs, imported
// into SQLite as a database user would: with the options on, every value arrives intact.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/convert/engine_runner.h"
#include "tests/convert/settings_builder.h"
#include "tests/convert/type_codes.h"
#include "tests/convert/sqlite_shell.h"

namespace colsift::testing {
namespace {

const std::string kLedger =
    "\fACME SUPPLY CO.            LEDGER                    Page 1\r\n"
    "Customer: Smith \"Big\" Tools\r\n"
    "Invoice 1001\r\n"
    "\t5\" wrench\t\t12.50\r\n"
    "\tbolts, 100\t\t3.00-\r\n"
    "Invoice 1002\r\n"
    "\tnut\t\t\t(4.25)\r\n"
    "\fCustomer: Jones\r\n"
    "\tcredit\t\t\t7.00CR\r\n";

Settings LedgerSettings() {
  return Settings()
      .Exclude("ACME SUPPLY")
      .Group("Customer", 11, 5, C)
      .Group("Invoice", 9, 4, C)
      .Field(9, 15, C, "ITEM")
      .Field(33, 10, N, "AMOUNT");
}

// Every option but those that change how the description is read (patterns, words) or which
// lines are rows (group id lines as data).
ConversionOptions AllOptions() {
  ConversionOptions options;
  for (int i = 0; i < kOptionCount; ++i) OptionFlag(options, i) = true;
  options.patterns = options.words = options.group_data = false;
  return options;
}

class SqliteImport : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!SqliteShell::Available()) GTEST_SKIP() << "sqlite3 is not installed";
  }
  std::string Imported(const Settings& settings) {
    std::ofstream(sqlite_.Path("ledger.csv"), std::ios::binary) << Convert(settings, kLedger);
    return sqlite_.Run(
        "CREATE TABLE ledger(customer TEXT, invoice TEXT, item TEXT, amount REAL);\n"
        ".import --csv --skip 1 '" + sqlite_.Path("ledger.csv") + "' ledger\n"
        ".mode quote\n"
        "SELECT customer, invoice, item, amount, typeof(amount) FROM ledger;\n");
  }

  SqliteShell sqlite_;
};

TEST_F(SqliteImport, LedgerWithEveryOptionOnImportsWithEveryValueIntact) {
  // The customer's value is cut five wide, so a form feed left in would cost it a letter.
  EXPECT_EQ(Imported(Settings(LedgerSettings()).WithOptions(AllOptions())),
            "'SMITH','1001','5\" wrench',12.5,'real'\n"
            "'SMITH','1001','bolts, 100',-3.0,'real'\n"
            "'SMITH','1002','nut',-4.25,'real'\n"
            "'JONES','','credit',-7.0,'real'\n");
}

TEST_F(SqliteImport, HeaderNamesTheColumnsOfATableTheImportCreates) {
  std::ofstream(sqlite_.Path("ledger.csv"), std::ios::binary)
      << Convert(Settings(LedgerSettings()).WithOptions(AllOptions()), kLedger);
  EXPECT_EQ(sqlite_.Run(".import --csv '" + sqlite_.Path("ledger.csv") + "' fresh\n"
                        "SELECT name FROM pragma_table_info('fresh');\n"
                        "SELECT count(*) FROM fresh;\n"),
            "Customer\nInvoice\nITEM\nAMOUNT\n4\n");
}

TEST_F(SqliteImport, QuoteInsideAValueSurvivesOnlyWithDoubling) {
  // The whole customer name this time, quotes and all.
  const Settings whole_name = Settings(LedgerSettings()).GroupRow(1, "Customer", 11, 20, C);
  const auto first_customer = [&](const ConversionOptions& options, const std::string& table) {
    std::ofstream(sqlite_.Path(table + ".csv"), std::ios::binary)
        << Convert(Settings(whole_name).WithOptions(options), kLedger);
    return sqlite_.Run("CREATE TABLE " + table + "(customer, invoice, item, amount);\n" +
                       ".import --csv --skip 1 '" + sqlite_.Path(table + ".csv") + "' " + table +
                       "\nSELECT customer FROM " + table + " LIMIT 1;\n");
  };
  ConversionOptions options = AllOptions();
  EXPECT_EQ(first_customer(options, "doubled"), "SMITH \"BIG\" TOOLS\n");
  options.quote_doubling = false;
  EXPECT_NE(first_customer(options, "plain"), "SMITH \"BIG\" TOOLS\n");
}

}  // namespace
}  // namespace colsift::testing
