// Real reports whose values no column range gives as a database reads them: cut by a
// delimiter, a pattern or an end character, numbers with decimal commas, implied decimals and
// sign letters, dates in three orders, group values in their own case, a value filled up from
// the last line of its group. Each is described in code, saved as a parameter file, converted
// by the built program, and imported into SQLite and into PostgreSQL tables with typed
// columns; every value of every row is compared with what a reader writes down from the
// report, and a question that only typed columns answer right is asked of both databases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/database/typed_import.h"
#include "tests/support/program_run.h"

namespace colsift::testing {
namespace {

// A European ledger's amount: "1.234,56 CR".
RowFormat LedgerAmount() {
  RowFormat format;
  format.decimal = DecimalMark::kComma;
  format.signs = SignLetters::kLedger;
  return format;
}

// /etc/services: "22/tcp" holds the port and the protocol; the comment starts at any word.
TypedReport Services() {
  TypedReport r = Named("services", "captured/etc-services.txt");
  ConversionSettings& s = r.description;
  s.options.patterns = true;
  s.exclusions.Phrase(1) = "^#";
  s.FieldTable().Row(1) = {"NAME", 1, 1, C, Words()};
  s.FieldTable().Row(2) = {"PORT", 2, 1, N, Words("/")};
  // The piece after the slash, to the tab before the aliases or the comment.
  s.FieldTable().Row(3) = {"PROTOCOL", 2, 1, C, Delimited("/", "\t")};
  s.FieldTable().Row(4) = {"COMMENT", 1, 999, C, Pattern("# *(.*)")};
  r.columns = {{"name", Sql::kText},
               {"port", Sql::kInteger},
               {"protocol", Sql::kText},
               {"comment", Sql::kText}};
  r.rows = ReadFileBytes(std::string(COLSIFT_CORPUS_DIR) + "/expected/typed/etc-services.txt");
  r.question =
      "SELECT protocol, count(*), sum(port), count(nullif(comment, '')) FROM services"
      " GROUP BY protocol ORDER BY protocol;\n";
  r.answer = "tcp|60|13513|38\nudp|39|9900|11\n";
  return r;
}

// ip addr: an interface's name, MTU and MAC stand on the two lines above its addresses.
TypedReport Addresses() {
  TypedReport r = Named("addresses", "captured/ip-addr.txt");
  ConversionSettings& s = r.description;
  s.options.patterns = true;
  s.exclusions.Phrase(1) = "valid_lft";
  s.GroupIdTable().Row(1) = {"^[0-9]+:", 2, 1, C, AsPrinted(Words(":"))};
  s.GroupIdTable().Row(2) = {"^[0-9]+:", 1, 999, N, Pattern("mtu ([0-9]+)")};
  s.GroupIdTable().Row(3) = {"link/", 2, 1, C, AsPrinted(Words())};
  s.FieldTable().Row(1) = {"FAMILY", 1, 1, C, Words()};
  s.FieldTable().Row(2) = {"ADDRESS", 2, 1, C, Words("/")};
  s.FieldTable().Row(3) = {"PREFIX", 1, 999, N, Pattern("/([0-9]+)")};
  s.FieldTable().Row(4) = {"SCOPE", 1, 999, C, Pattern("scope ([a-z]+)")};
  r.columns = {{"interface", Sql::kText}, {"mtu", Sql::kInteger}, {"mac", Sql::kText},
               {"family", Sql::kText},    {"address", Sql::kText}, {"prefix", Sql::kInteger},
               {"scope", Sql::kText}};
  r.rows =
      "lo|65536|00:00:00:00:00:00|inet|127.0.0.1|8|host\n"
      "lo|65536|00:00:00:00:00:00|inet6|::1|128|host\n"
      "eth0|1400|00:00:5e:00:53:af|inet|198.51.100.23|24|global\n"
      "eth0|1400|00:00:5e:00:53:af|inet6|2001:db8:0:1::23|64|global\n"
      "eth0|1400|00:00:5e:00:53:af|inet6|fe80::200:5eff:fe00:53af|64|link\n";
  r.question =
      "SELECT interface, count(*), min(prefix) FROM addresses WHERE mac LIKE '%:af'"
      " GROUP BY interface;\n";
  r.answer = "eth0|3|24\n";
  return r;
}

// An ACH file: 94-byte records, the batch header's company, entry description and effective
// date (YYMMDD) before each entry, amounts in cents.
TypedReport AchPayments() {
  TypedReport r = Named("payments", "written/ach-payments.txt");
  ConversionSettings& s = r.description;
  s.options.patterns = true;
  s.exclusions.Phrase(1) = "^[1789]";  // file header, addenda, batch and file control
  s.GroupIdTable().Row(1) = {"^5", 5, 16, C, AsPrinted()};
  s.GroupIdTable().Row(2) = {"^5", 51, 3, C};
  s.GroupIdTable().Row(3) = {"^5", 54, 10, C};  // upper-cased, as group values are
  s.GroupIdTable().Row(4) = {"^5", 70, 6, C, Date(DateOrder::kYmd)};
  s.GroupIdTable().Row(5) = {"^5", 88, 7, N};
  s.FieldTable().Row(1) = {"CODE", 2, 2, N};
  s.FieldTable().Row(2) = {"ROUTING", 4, 9, C};
  s.FieldTable().Row(3) = {"ACCOUNT", 13, 17, C};
  s.FieldTable().Row(4) = {"AMOUNT", 30, 10, N, Cents()};
  s.FieldTable().Row(5) = {"IDENT", 40, 15, C};
  s.FieldTable().Row(6) = {"NAME", 55, 22, C};
  s.FieldTable().Row(7) = {"TRACE", 80, 15, C};
  r.columns = {{"company", Sql::kText},   {"sec", Sql::kText},       {"entry", Sql::kText},
               {"effective", Sql::kDate}, {"batch", Sql::kInteger},  {"code", Sql::kInteger},
               {"routing", Sql::kText},   {"account", Sql::kText},   {"amount", Sql::kNumeric},
               {"ident", Sql::kText},     {"name", Sql::kText},      {"trace", Sql::kText}};
  r.rows =
      "Fabrikam Inc|PPD|PAYROLL|2026-01-09|1|22|031000053|4471209|1520.75|EMP-0042|"
      "Ana Garcia|076401250001001\n"
      "Fabrikam Inc|PPD|PAYROLL|2026-01-09|1|32|261073025|000099381|35.21|EMP-0107|"
      "Liam O'Connor|076401250001002\n"
      "Fabrikam Inc|PPD|PAYROLL|2026-01-09|1|22|072000805|88-1200-5|2500.00|EMP-0110|"
      "Mei-Ling Chen|076401250001003\n"
      "Fabrikam Inc|PPD|PAYROLL|2026-01-09|1|23|031000053|551002|0.00|EMP-0115|"
      "Tomasz Nowak|076401250001004\n"
      "Contoso Power Co|PPD|ELECTRIC|2026-01-15|2|27|261073025|71-330-2|89.50|ACCT 5521|"
      "Ruth Abernathy|076401250002001\n"
      "Contoso Power Co|PPD|ELECTRIC|2026-01-15|2|27|072000805|0003321907|123.45|ACCT 6170|"
      "Kofi Mensah|076401250002002\n"
      "Contoso Power Co|PPD|ELECTRIC|2026-01-15|2|37|031000053|440018|0.07|ACCT 7002|"
      "de la Cruz, Maria|076401250002003\n";
  // The batch control records' totals, in cents.
  r.question =
      "SELECT company, count(*), CAST(round(sum(amount) * 100) AS INTEGER) FROM payments"
      " WHERE effective BETWEEN '2026-01-01' AND '2026-01-31' GROUP BY company"
      " ORDER BY company;\n";
  r.answer = "Contoso Power Co|3|21302\nFabrikam Inc|4|405596\n";
  return r;
}

// A general ledger's balances: "1.234,56 DR", DD.MM.YY dates, and each account's number on
// the last line of its group, under its entries (one group runs over a page break).
TypedReport LedgerBalances() {
  TypedReport r = Named("ledger", "written/ledger-balances.txt");
  ConversionSettings& s = r.description;
  s.options.empty_numbers = true;
  const char* const headings[] = {"General ledger", "Currency EUR", "Account  Date", "-----",
                                  "End of report"};
  for (int k = 1; k <= 5; ++k) s.exclusions.Phrase(k) = headings[k - 1];
  s.FieldTable().Row(1) = {"ACCOUNT", 1, 8, C, FilledUp()};
  s.FieldTable().Row(2) = {"BOOKED", 10, 8, C, Date(DateOrder::kDmy)};
  s.FieldTable().Row(3) = {"REF", 20, 6, C};
  s.FieldTable().Row(4) = {"TEXT", 28, 27, C};
  s.FieldTable().Row(5) = {"AMOUNT", 55, 16, N, LedgerAmount()};
  s.FieldTable().Row(6) = {"BALANCE", 73, 16, N, LedgerAmount()};
  r.columns = {{"account", Sql::kText},   {"booked", Sql::kDate},
               {"ref", Sql::kText},       {"description", Sql::kText},
               {"amount", Sql::kNumeric}, {"balance", Sql::kNumeric}};
  r.rows =
      "1200|2026-01-02|OB|Opening balance||12500.00\n"
      "1200|2026-01-05|4711|Cash deposit|1234.56|13734.56\n"
      "1200|2026-01-19|4712|Rent January|-2150.00|11584.56\n"
      "1200|2026-01-31|4713|Bank charges|-9.90|11574.66\n"
      "1200|||Bank||11574.66\n"
      "1400|2026-01-02|OB|Opening balance||3480.00\n"
      "1400|2026-01-12|AR-77|Invoice 2026-0012|1190.00|4670.00\n"
      "1400|2026-01-28|AR-78|Payment Weber KG|-4670.00|0.00\n"
      "1400|2026-01-29|AR-79|Invoice 2026-0031|595.00|595.00\n"
      "1400|||Trade receivables||595.00\n"
      "1600|2026-01-02|OB|Opening balance||-812.40\n"
      "1600|2026-01-15|AP-310|Office supplies|-87.60|-900.00\n"
      "1600|||Trade payables||-900.00\n"
      "8400|2026-01-12|AR-77|Invoice 2026-0012|-1000.00|-1000.00\n"
      "8400|2026-01-29|AR-79|Invoice 2026-0031|-500.00|-1500.00\n"
      "8400|2026-01-30|X-9|Year contract Lindqvist AB|-1234567.89|-1236067.89\n"
      "8400|||Revenue 19%||-1236067.89\n";
  // Each account's entries of January and their sum in cents: the opening balance and the
  // sum give the closing one.
  r.question =
      "SELECT account, count(booked), CAST(round(coalesce(sum(amount), 0) * 100) AS INTEGER)"
      " FROM ledger WHERE booked > '2026-01-02' GROUP BY account ORDER BY account;\n";
  r.answer = "1200|3|-92534\n1400|3|-288500\n1600|1|-8760\n8400|3|-123606789\n";
  return r;
}

// ls -l with MM/DD/YY dates, of files from 1969 to 2026: the two-digit years need a pivot
// of 60, for which 69 is 1969 and 26 is 2026.
TypedReport DirectoryWithUsDates() {
  TypedReport r = Named("listing", "captured/ls-l-mdy.txt");
  ConversionSettings& s = r.description;
  s.options.words = true;
  s.exclusions.Phrase(1) = "total";
  s.FieldTable().Row(1) = {"MODE", 1, 1, C};
  s.FieldTable().Row(2) = {"LINKS", 2, 1, N};
  s.FieldTable().Row(3) = {"OWNER", 3, 1, C};
  s.FieldTable().Row(4) = {"GROUP", 4, 1, C};
  s.FieldTable().Row(5) = {"SIZE", 5, 1, N};
  s.FieldTable().Row(6) = {"MODIFIED", 6, 1, C, Date(DateOrder::kMdy, 60)};
  s.FieldTable().Row(7) = {"NAME", 7, 99, C};
  r.columns = {{"mode", Sql::kText},  {"links", Sql::kInteger}, {"owner", Sql::kText},
               {"grp", Sql::kText},   {"size", Sql::kInteger},  {"modified", Sql::kDate},
               {"name", Sql::kText}};
  r.rows =
      "-rw-r--r--|1|root|root|1536|1969-07-20|apollo-11.log\n"
      "-rw-r--r--|1|root|root|1048576|2026-01-05|backup.tar\n"
      "-rw-r--r--|1|root|root|48213|1991-03-02|budget-1991.xls\n"
      "-rw-r--r--|1|root|root|4100|1970-01-01|epoch.bin\n"
      "-rw-r--r--|1|root|root|65536|2024-02-29|leap-day.dat\n"
      "-rw-r--r--|1|root|root|220|2012-05-31|notes for may.txt\n"
      "-rw-r--r--|1|root|root|0|1999-12-31|party.txt\n"
      "drwxr-xr-x|2|root|root|4096|2012-06-07|photos\n"
      "-rw-r--r--|1|root|root|7|2000-01-01|y2k.txt\n";
  r.question =
      "SELECT name, sum(size) OVER (ORDER BY modified) FROM listing"
      " WHERE modified < '2000-01-01' ORDER BY modified;\n";
  r.answer = "apollo-11.log|1536\nepoch.bin|5636\nbudget-1991.xls|53849\nparty.txt|53849\n";
  return r;
}

std::vector<TypedReport> TypedReports() {
  return {Services(), Addresses(), AchPayments(), LedgerBalances(), DirectoryWithUsDates()};
}

class TypedImport : public ::testing::TestWithParam<TypedReport> {};

TEST_P(TypedImport, IntoSqlite) {
  if (!SqliteShell::Available()) GTEST_SKIP() << "sqlite3 is not installed";
  const TypedReport& report = GetParam();
  SqliteShell sqlite;
  TempDirectory dir;
  const std::string csv = ConvertedByProgram(dir, report);
  EXPECT_EQ(ImportedIntoSqlite(sqlite, report, csv), SqliteRows(report));
  EXPECT_EQ(sqlite.Run(report.question), report.answer);
}

TEST_P(TypedImport, IntoPostgresql) {
  const TypedReport& report = GetParam();
  TempDirectory dir;
  const std::string csv = ConvertedByProgram(dir, report);
  PostgresServer server(dir);
  ASSERT_TRUE(server.Started()) << server.Failure();
  EXPECT_EQ(ImportedIntoPostgresql(server, report, csv), report.rows);
  EXPECT_EQ(server.Run(report.question), report.answer);
}

std::string ReportName(const ::testing::TestParamInfo<TypedReport>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(RealReports, TypedImport, ::testing::ValuesIn(TypedReports()),
                         ReportName);

}  // namespace
}  // namespace colsift::testing
