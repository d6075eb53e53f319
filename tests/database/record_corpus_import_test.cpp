// Real reports that print one record over several lines: a BAI2 bank file whose transactions
// continue on 88 records, an MT940 statement whose information lines wrap onto untagged lines
// (with blank lines inside a transaction), a BGP table whose long networks stand alone on
// their line, psql's list of databases whose access privileges wrap with a "+", and a
// customer listing with each address on the line under the name (one record across a page
// break). Each is described in code, converted by the built program on one thread and on four
// and in memory with chunk seams inside its records, and imported into SQLite and PostgreSQL
// tables with typed columns; every value of every row is compared with what a reader writes
// down from the report.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/parallel_converter.h"
#include "settings/parameter_file.h"
#include "tests/convert/memory_streams.h"
#include "tests/database/typed_import.h"
#include "tests/support/program_run.h"

namespace colsift::testing {
namespace {

RowFormat OnLine(int line, RowFormat format = {}) {
  format.line_choice = LineChoice::kLine;
  format.record_line = line;
  return format;
}
RowFormat OnLastLine(RowFormat format = {}) {
  format.line_choice = LineChoice::kLast;
  return format;
}
// Lines `first` to the last, joined by `join` (`text` for JoinKind::kText).
RowFormat JoinedFrom(int first, JoinKind join, std::string text, RowFormat format = {}) {
  format.line_choice = LineChoice::kJoinedFrom;
  format.record_line = first;
  format.join = join;
  format.join_text = std::move(text);
  return format;
}
RowFormat FilledDown(RowFormat format) {
  format.fill = FillRule::kDownAlways;
  return format;
}
// An amount of a bank statement: "C1234,56" or "D9,90".
RowFormat BankAmount(RowFormat format) {
  format.decimal = DecimalMark::kComma;
  format.signs = SignLetters::kBank;
  return format;
}

// A report that the test makes: psql's list of the databases of a server of its own.
constexpr const char* kListedByPsql = "";

// BAI2: a transaction (16) continues on 88 records; the as-of date (02), the account, its
// currency and opening ledger balance (03) stand above its transactions. Amounts are in cents.
// The text of a 16 record is its seventh field to the end of the line (it may hold commas);
// the 88 records' texts follow it, joined by " | ".
TypedReport Bai2() {
  TypedReport r = Named("bai2", "written/bai2-balances.bai");
  ConversionSettings& s = r.description;
  s.options.patterns = true;
  s.exclusions.Phrase(1) = "^(01|49|98|99),";
  s.records.start_text = "^16,";
  s.records.continuation = ContinuationRule::kMarked;
  s.records.continuation_text = "^88,";
  s.GroupIdTable().Row(1) = {"^02,", 5, 1, C, Date(DateOrder::kYmd, Delimited(","))};
  s.GroupIdTable().Row(2) = {"^03,", 2, 1, C, Delimited(",")};
  s.GroupIdTable().Row(3) = {"^03,", 3, 1, C, Delimited(",")};
  s.GroupIdTable().Row(4) = {"^03,", 5, 1, N, Cents(Delimited(","))};
  s.FieldTable().Row(1) = {"TYPE", 2, 1, N, Delimited(",")};
  s.FieldTable().Row(2) = {"AMOUNT", 3, 1, N, Cents(Delimited(","))};
  s.FieldTable().Row(3) = {"FUNDS", 4, 1, C, Delimited(",")};
  s.FieldTable().Row(4) = {"BANK REF", 5, 1, C, Delimited(",")};
  s.FieldTable().Row(5) = {"CUSTOMER REF", 6, 1, C, Delimited(",")};
  // A record without text ends at its slash.
  s.FieldTable().Row(6) = {"TEXT", 7, 99, C, Delimited(",", "/")};
  s.FieldTable().Row(7) = {"CONTINUED", 2, 99, C,
                           JoinedFrom(2, JoinKind::kText, " | ", Delimited(","))};
  r.columns = {{"as_of", Sql::kDate},     {"account", Sql::kText},  {"currency", Sql::kText},
               {"opening", Sql::kNumeric}, {"type", Sql::kInteger}, {"amount", Sql::kNumeric},
               {"funds", Sql::kText},     {"bank_ref", Sql::kText}, {"customer_ref", Sql::kText},
               {"text", Sql::kText},      {"continued", Sql::kText}};
  r.rows =
      "2026-01-05|4471209001|USD|125000.00|165|1500.00|0|260105000001|PAY0105|"
      "ACH CREDIT RECEIVED PAYROLL REFUND|\n"
      "2026-01-05|4471209001|USD|125000.00|475|2575.00|0|260105000002|1023|CHECK PAID|"
      "PAYEE NORTHWIND TRADERS, SEATTLE | MEMO INVOICE 4471\n"
      "2026-01-05|4471209001|USD|125000.00|195|25000.00|Z|260105000003||INCOMING WIRE TRANSFER|"
      "ORIGINATOR CONTOSO LTD | ORIGINATOR BANK 026009593 | OBI JANUARY RETAINER\n"
      "2026-01-05|4471209001|USD|125000.00|698|14.50|0|260105000004|||\n"
      "2026-01-05|4471209001|USD|125000.00|451|9350.00|0|260105000005|PR0105|ACH DEBIT|"
      "FABRIKAM PAYROLL SVC\n"
      "2026-01-05|4471209002|USD|8800.00|354|42.30|0|260105000101||INTEREST CREDIT|\n"
      "2026-01-06|4471209001|USD|139560.50|475|1200.00|0|260106000001|1024|CHECK PAID|"
      "PAYEE BLUE HERON MARINA LLC\n"
      "2026-01-06|4471209001|USD|139560.50|165|375.25|0|260106000002||ACH CREDIT RECEIVED|"
      "REMITTER: NORTHWIND TRADERS, SEATTLE\n";
  // Type codes from 400 on are debits: each account's closing ledger balance of the day, in
  // cents, as its 03 record prints it.
  r.question =
      "SELECT as_of, account, CAST(round((opening + sum(CASE WHEN type < 400 THEN amount"
      " ELSE -amount END)) * 100) AS INTEGER), count(nullif(continued, '')) FROM bai2"
      " GROUP BY as_of, account, opening ORDER BY as_of, account;\n";
  r.answer =
      "2026-01-05|4471209001|13956050|3\n"
      "2026-01-05|4471209002|884230|0\n"
      "2026-01-06|4471209001|13873575|2\n";
  return r;
}

// MT940: a statement line (:61:) and its information line (:86:), which wraps onto untagged
// lines; blank lines stand inside two transactions. The value date is YYMMDD, the amount has
// a decimal comma and the bank's C or D before it; the account (:25:) and the statement
// number (:28C:) stand above. The information line's text, then its continuations joined.
TypedReport Mt940() {
  TypedReport r = Named("mt940", "written/mt940-statements.sta");
  ConversionSettings& s = r.description;
  s.options.patterns = true;
  s.exclusions.Phrase(1) = "^:(20|60F|62F|64|65):";
  s.exclusions.Phrase(2) = "^-$";
  s.records.start_text = "^:61:";
  s.GroupIdTable().Row(1) = {"^:25:", 1, 999, C, Pattern("^:25:(.*)")};
  s.GroupIdTable().Row(2) = {"^:28C:", 1, 999, C, Pattern("^:28C:(.*)")};
  s.FieldTable().Row(1) = {"VALUE DATE", 1, 999, C, Date(DateOrder::kYmd, Pattern("^:61:(\\d{6})"))};
  s.FieldTable().Row(2) = {"AMOUNT", 1, 999, N, BankAmount(Pattern("^:61:\\d+([CD][\\d,]+)"))};
  s.FieldTable().Row(3) = {"TYPE", 1, 999, C, Pattern("^:61:\\d+[CD][\\d,]+(....)")};
  s.FieldTable().Row(4) = {"REFERENCE", 1, 999, C, Pattern("^:61:\\d+[CD][\\d,]+....([^/]*)")};
  s.FieldTable().Row(5) = {"BANK REF", 1, 999, C, Pattern("//(.*)")};
  s.FieldTable().Row(6) = {"PURPOSE", 1, 999, C, OnLine(2, Pattern("^:86:(.*)"))};
  s.FieldTable().Row(7) = {"DETAILS", 1, 99, C, JoinedFrom(3, JoinKind::kBlank, "")};
  r.columns = {{"account", Sql::kText},   {"statement", Sql::kText}, {"value_date", Sql::kDate},
               {"amount", Sql::kNumeric}, {"type", Sql::kText},      {"reference", Sql::kText},
               {"bank_ref", Sql::kText},  {"purpose", Sql::kText},   {"details", Sql::kText}};
  r.rows =
      "37040044/0532013000|00001/001|2026-01-05|1234.56|NTRF|NONREF|0501-77341|"
      "BAREINZAHLUNG FILIALE 0412|HAMBURG-ALTONA\n"
      "37040044/0532013000|00001/001|2026-01-19|-2150.00|NDDT|RENT-2026-01|0119-10023|"
      "MIETE JANUAR 2026 BUERO MUENCHNER STR. 5|"
      "IMMOBILIEN HOFMANN GMBH MANDAT M-2024-0077 GLAEUBIGER-ID DE98ZZZ09999999999\n"
      "37040044/0532013000|00001/001|2026-01-31|-9.90|NCHG|NONREF|0131-GEB|"
      "KONTOFUEHRUNG JANUAR|\n"
      "37040044/0532013001|00007/001|2026-01-15|-87.60|NMSC|AP-310|0115-55102|"
      "BUEROBEDARF SCHNELL & CO KG|RE 2026-118\n"
      "37040044/0532013001|00007/001|2026-01-28|4670.00|NTRF|AR-78|0128-90017|WEBER KG|"
      "ZAHLUNG RE 2026-0012 KUNDENNR 4471\n";
  // Each statement's turnover in cents: the opening balance and it give the closing one
  // (:62F:).
  r.question =
      "SELECT account, count(*), CAST(round(sum(amount) * 100) AS INTEGER) FROM mt940"
      " WHERE value_date BETWEEN '2026-01-01' AND '2026-01-31' GROUP BY account"
      " ORDER BY account;\n";
  r.answer = "37040044/0532013000|3|-92534\n37040044/0532013001|2|458240\n";
  return r;
}

// FRR's BGP table: a network too long for its column stands alone on its line and the route
// goes on under it; a further path of a network leaves the network blank. A line whose first
// columns are blank continues the record; the next hop and what follows it are on the
// record's last line.
TypedReport BgpTable() {
  TypedReport r = Named("bgp", "captured/frr-show-bgp-ipv4.txt");
  ConversionSettings& s = r.description;
  s.options.patterns = true;
  s.options.empty_numbers = true;
  const char* const headings[] = {"^BGP table version", "^Default local pref", "^Status codes",
                                  "^ +i internal",      "^Nexthop codes",      "^Origin codes",
                                  "^RPKI validation",   "^ +Network +Next Hop", "^Displayed"};
  for (int k = 1; k <= 9; ++k) s.exclusions.Phrase(k) = headings[k - 1];
  s.records.continuation = ContinuationRule::kMarked;
  s.records.continuation_text = "^ {10}";
  s.FieldTable().Row(1) = {"STATUS", 1, 3, C};
  s.FieldTable().Row(2) = {"NETWORK", 1, 999, C, FilledDown(Pattern("^...(\\S*)"))};
  s.FieldTable().Row(3) = {"NEXT HOP", 21, 20, C, OnLastLine()};
  s.FieldTable().Row(4) = {"METRIC", 41, 6, N, OnLastLine()};
  s.FieldTable().Row(5) = {"LOCPRF", 47, 7, N, OnLastLine()};
  s.FieldTable().Row(6) = {"WEIGHT", 54, 7, N, OnLastLine()};
  s.FieldTable().Row(7) = {"PATH", 1, 999, C, OnLastLine(Pattern("^.{61}([\\d ]*)"))};
  s.FieldTable().Row(8) = {"ORIGIN", 1, 999, C, OnLastLine(Pattern("(\\S)$"))};
  r.columns = {{"status", Sql::kText},    {"network", Sql::kText}, {"next_hop", Sql::kText},
               {"metric", Sql::kInteger}, {"locprf", Sql::kInteger}, {"weight", Sql::kInteger},
               {"path", Sql::kText},      {"origin", Sql::kText}};
  r.rows =
      "*>|10.20.0.0/16|0.0.0.0|0||32768||i\n"
      "*|100.64.200.0/22|203.0.113.3|||0|64502 64501|i\n"
      "*>|100.64.200.0/22|198.51.100.2|0||0|64501|i\n"
      "*|172.16.100.128/25|203.0.113.3|||0|64502 64501|i\n"
      "*>|172.16.100.128/25|198.51.100.2|0||0|64501|i\n"
      "*>|192.0.2.0/24|0.0.0.0|0||32768||i\n"
      "*|192.168.254.240/28|198.51.100.2|||0|64501 64502|i\n"
      "*>|192.168.254.240/28|203.0.113.3|0||0|64502|i\n"
      "*|198.51.100.0/24|203.0.113.3|||0|64502 64501|i\n"
      "*>|198.51.100.0/24|198.51.100.2|0||0|64501|i\n"
      "*|203.0.113.0/24|203.0.113.3|0||0|64502|i\n"
      "*>|203.0.113.0/24|198.51.100.2|0||0|64501|i\n";
  // The table's own count ("7 routes and 12 total paths"), and the best path of each network
  // learned from a peer.
  r.question =
      "SELECT count(DISTINCT network), count(*), sum(weight) FROM bgp;\n"
      "SELECT network, next_hop FROM bgp WHERE status = '*>' AND weight < 32768"
      " ORDER BY network;\n";
  r.answer =
      "7|12|65536\n"
      "100.64.200.0/22|198.51.100.2\n"
      "172.16.100.128/25|198.51.100.2\n"
      "192.168.254.240/28|203.0.113.3\n"
      "198.51.100.0/24|198.51.100.2\n"
      "203.0.113.0/24|198.51.100.2\n";
  return r;
}

// The roles, databases and grants of the server whose list psql prints: a database owned by
// another role with three grants, one of another encoding, and the templates with two each.
constexpr const char* kDatabasesListed =
    "CREATE ROLE sales_admin;\n"
    "CREATE ROLE reporting;\n"
    "CREATE ROLE app_writer;\n"
    "CREATE DATABASE sales OWNER sales_admin;\n"
    "CREATE DATABASE archive_2025 ENCODING 'SQL_ASCII' LC_COLLATE 'C' LC_CTYPE 'C'"
    " TEMPLATE template0;\n"
    "REVOKE ALL ON DATABASE sales FROM PUBLIC;\n"
    "GRANT CONNECT ON DATABASE sales TO reporting;\n"
    "GRANT CONNECT, TEMPORARY ON DATABASE sales TO app_writer;\n"
    "GRANT CREATE ON DATABASE sales TO app_writer WITH GRANT OPTION;\n";

// psql -l: the access privileges cell holds one grant a line; psql ends each line of it but
// the last with "+" and leaves the other cells of the lines under it blank. The columns
// between the encoding and the privileges differ between server versions, so the privileges
// are the last cell.
TypedReport DatabaseList() {
  TypedReport r = Named("databases", kListedByPsql);
  ConversionSettings& s = r.description;
  const char* const headings[] = {"List of databases", "Access privileges", "-+-", "rows)"};
  for (int k = 1; k <= 4; ++k) s.exclusions.Phrase(k) = headings[k - 1];
  s.records.continuation = ContinuationRule::kAfterWrapMark;
  s.records.wrap_mark = "+";
  s.FieldTable().Row(1) = {"NAME", 1, 1, C, Delimited("|")};
  s.FieldTable().Row(2) = {"OWNER", 2, 1, C, Delimited("|")};
  s.FieldTable().Row(3) = {"ENCODING", 3, 1, C, Delimited("|")};
  s.FieldTable().Row(4) = {"PRIVILEGES", 1, 999, C,
                           JoinedFrom(1, JoinKind::kLineFeed, "", Pattern("([^|]*)$"))};
  r.columns = {{"name", Sql::kText},
               {"owner", Sql::kText},
               {"encoding", Sql::kText},
               {"privileges", Sql::kText}};
  r.rows =
      "archive_2025|postgres|SQL_ASCII|\n"
      "postgres|postgres|UTF8|\n"
      "sales|sales_admin|UTF8|sales_admin=CTc/sales_admin\nreporting=c/sales_admin\n"
      "app_writer=C*Tc/sales_admin\n"
      "template0|postgres|UTF8|=c/postgres\npostgres=CTc/postgres\n"
      "template1|postgres|UTF8|=c/postgres\npostgres=CTc/postgres\n";
  // The grants of each database, one a line, and none that kept a wrap mark or a blank.
  r.question =
      "SELECT name, length(privileges) - length(replace(privileges, '\n', '')) + 1 FROM"
      " databases WHERE privileges <> '' ORDER BY name;\n"
      "SELECT count(*) FROM databases WHERE privileges LIKE '%+%' OR privileges LIKE '% %';\n";
  r.answer = "sales|3\ntemplate0|2\ntemplate1|2\n0\n";
  return r;
}

// A customer listing of two lines a customer: number, name, phone, credit limit and balance
// ("CR" after a credit balance), then street, city, state and ZIP code under them. One
// customer's address is on the next page, under its headings; one has no address line. A
// name holds double quotes, which an import reads only doubled.
TypedReport CustomerAddresses() {
  TypedReport r = Named("customers", "written/customer-addresses.txt");
  ConversionSettings& s = r.description;
  s.options.patterns = true;
  s.options.quote_doubling = true;
  const char* const headings[] = {"CUSTOMER NAME", "STREET ADDRESS", "^AS OF", "^-----",
                                  "CUSTOMERS LISTED", "END OF LISTING"};
  for (int k = 1; k <= 6; ++k) s.exclusions.Phrase(k) = headings[k - 1];
  s.records.start_text = "^\\d{5}\\s";
  RowFormat balance;
  balance.signs = SignLetters::kLedger;
  s.FieldTable().Row(1) = {"CUSTOMER", 1, 5, C};
  s.FieldTable().Row(2) = {"NAME", 8, 33, C};
  s.FieldTable().Row(3) = {"PHONE", 43, 15, C};
  s.FieldTable().Row(4) = {"CREDIT LIMIT", 60, 12, N};
  s.FieldTable().Row(5) = {"BALANCE", 74, 15, N, balance};
  s.FieldTable().Row(6) = {"STREET", 8, 33, C, OnLine(2)};
  s.FieldTable().Row(7) = {"CITY", 43, 16, C, OnLine(2)};
  s.FieldTable().Row(8) = {"STATE", 61, 2, C, OnLine(2)};
  s.FieldTable().Row(9) = {"ZIP", 65, 10, C, OnLine(2)};
  r.columns = {{"customer", Sql::kText},   {"name", Sql::kText},     {"phone", Sql::kText},
               {"credit_limit", Sql::kNumeric}, {"balance", Sql::kNumeric},
               {"street", Sql::kText},     {"city", Sql::kText},     {"state", Sql::kText},
               {"zip", Sql::kText}};
  r.rows =
      "10017|ABERNATHY HARDWARE & FEED|(509) 555-0144|25000.00|3417.20|118 MILL ROAD|SPRAGUE|"
      "WA|99032\n"
      "10022|BLUE HERON MARINA LLC|(360) 555-0187|5000.00|0.00|2 HARBOR WAY STE 4|"
      "FRIDAY HARBOR|WA|98250\n"
      "10035|O'MALLEY & SONS ORCHARDS|(509) 555-0121|40000.00|12880.05|4410 E WENATCHEE AVE|"
      "WENATCHEE|WA|98801-3312\n"
      "10041|NGUYEN FAMILY NURSERY|(503) 555-0163|10000.00|-250.00|PO BOX 1187|HOOD RIVER|OR|"
      "97031\n"
      "10058|\"RED BARN\" FEED CO-OP|(208) 555-0110|15000.00|9114.60|77 GRANGE HALL RD|MOSCOW|"
      "ID|83843\n"
      "10063|CASCADIA COMMUNITY GARDEN, INC.|(206) 555-0139|2500.00|118.40|1503 N 34TH ST|"
      "SEATTLE|WA|98103\n"
      "10070|WALK-IN CASH CUSTOMER||0.00|0.00||||\n"
      "10084|KOWALCZYK LIVESTOCK TRANSPORT|(406) 555-0192|60000.00|31205.75|"
      "9 INDUSTRIAL PARK DR|BILLINGS|MT|59101\n";
  // The listing's own total, and the customers of each state.
  r.question =
      "SELECT CAST(round(sum(balance) * 100) AS INTEGER) FROM customers;\n"
      "SELECT state, count(*) FROM customers WHERE state <> '' GROUP BY state ORDER BY state;\n";
  r.answer = "5648600\nID|1\nMT|1\nOR|1\nWA|4\n";
  return r;
}

std::vector<TypedReport> RecordReports() {
  return {Bai2(), Mt940(), BgpTable(), DatabaseList(), CustomerAddresses()};
}

// The report's file: under tests/corpus, or psql's list of the databases of `server`, made
// for the test and written to `dir`.
std::string ReportFile(const TempDirectory& dir, const TypedReport& report,
                       const PostgresServer& server) {
  if (report.report != kListedByPsql) {
    return std::string(COLSIFT_CORPUS_DIR) + "/" + report.report;
  }
  EXPECT_EQ(server.Run(kDatabasesListed), "");
  const std::string listed = dir.Path("psql-l.txt");
  const std::string command = "psql -X -l -h '" + dir.Path("server") + "' -U postgres > '" +
                              listed + "' 2> '" + dir.Path("psql-l.err") + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << ReadFileBytes(dir.Path("psql-l.err"));
  return listed;
}

// ReportFile with a server started for it when the report is psql's list, stopped once the
// list is made; empty when the server won't start.
std::string ReportFileOf(const TempDirectory& dir, const TypedReport& report) {
  if (report.report != kListedByPsql) {
    return std::string(COLSIFT_CORPUS_DIR) + "/" + report.report;
  }
  PostgresServer server(dir);
  return server.Started() ? ReportFile(dir, report, server) : std::string();
}

// The report converted in memory on three threads, with chunks so small that their seams
// fall inside its records.
std::string OnThreads(const TypedReport& report, const std::string& bytes, uint64_t chunk_size) {
  OffsetSource source(bytes);
  MemorySink sink;
  ParallelPlan plan;
  plan.threads = 3;
  plan.chunk_size = chunk_size;
  plan.buffers = {64, 30};
  ConvertInParallel(report.description, source, sink, {}, plan);
  return sink.bytes();
}

class RecordImport : public ::testing::TestWithParam<TypedReport> {};

// A report of records is imported by both databases with a server of the test's own: psql
// lists its databases for the report that needs them.
TEST_P(RecordImport, IntoSqliteAndPostgresql) {
  const TypedReport& report = GetParam();
  TempDirectory dir;
  PostgresServer server(dir);
  ASSERT_TRUE(server.Started()) << server.Failure();
  const std::string input = ReportFile(dir, report, server);
  const std::string csv = ConvertedByProgram(dir, report, input);
  if (SqliteShell::Available()) {
    SqliteShell sqlite;
    EXPECT_EQ(ImportedIntoSqlite(sqlite, report, csv), SqliteRows(report)) << "SQLite";
    EXPECT_EQ(sqlite.Run(report.question), report.answer) << "SQLite";
  } else {
    ADD_FAILURE() << "sqlite3 is not installed";
  }
  EXPECT_EQ(ImportedIntoPostgresql(server, report, csv), report.rows) << "PostgreSQL";
  EXPECT_EQ(server.Run(report.question), report.answer) << "PostgreSQL";
}

// Chunk seams at every few bytes fall inside records: the bytes of the program's one thread.
TEST_P(RecordImport, SeamsInsideRecordsGiveTheBytesOfOneThread) {
  const TypedReport& report = GetParam();
  TempDirectory dir;
  const std::string input = ReportFileOf(dir, report);
  ASSERT_FALSE(input.empty()) << ReadFileBytes(dir.Path("server-start.log"));
  const std::string one = ReadFileBytes(ConvertedByProgram(dir, report, input));
  const std::string bytes = ReadFileBytes(input);
  for (const uint64_t chunk : {uint64_t{7}, uint64_t{41}, uint64_t{150}}) {
    EXPECT_EQ(OnThreads(report, bytes, chunk), one) << "chunks of " << chunk << " bytes";
  }
}

// The last word of the line of `out` that starts with `label` after blanks; empty without one.
std::string CountOf(const std::string& out, const std::string& label) {
  const size_t at = out.find("\n        " + label);
  if (at == std::string::npos) return "";
  const std::string line = out.substr(at + 1, out.find('\n', at + 1) - at - 1);
  return line.substr(line.find_last_of(' ') + 1);
}

// The check counts the records written, and judges each field on the line it is cut from: no
// value of a later line is taken for one cut short or unmatched on the start line. The
// customer without an address line is a suspect record, named with its line.
TEST_P(RecordImport, CheckCountsRecordsAndJudgesEachFieldOnItsLine) {
  const TypedReport& report = GetParam();
  TempDirectory dir;
  const std::string input = ReportFileOf(dir, report);
  ASSERT_FALSE(input.empty()) << ReadFileBytes(dir.Path("server-start.log"));
  ConversionSettings settings = report.description;
  settings.parameter_file_name = dir.Path(report.name + ".par");
  SaveParameterFile(settings);
  const ProgramOutcome run = RunProgram(
      dir.path(), {"--check", "--params=" + settings.parameter_file_name, "--input=" + input});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::map<std::string, std::string> records = {
      {"bai2", "8"}, {"mt940", "5"}, {"bgp", "12"}, {"databases", "5"}, {"customers", "8"}};
  EXPECT_EQ(CountOf(run.out, "Written"), records.at(report.name)) << run.out;
  EXPECT_EQ(run.out.find("may be cut short"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("finds no match"), std::string::npos) << run.out;
  if (report.name == "customers") {
    EXPECT_NE(run.out.find("Suspect Records: 1\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Record      7: field 6 (C) takes line 2 of a record of 1 line"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("line 26: 10070  WALK-IN CASH CUSTOMER"), std::string::npos)
        << run.out;
  }
}

std::string ReportName(const ::testing::TestParamInfo<TypedReport>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(RealReports, RecordImport, ::testing::ValuesIn(RecordReports()),
                         ReportName);

}  // namespace
}  // namespace colsift::testing
