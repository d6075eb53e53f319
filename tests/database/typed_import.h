#pragma once

// Real reports converted by the built program and imported into SQLite and PostgreSQL tables
// with typed columns: the description of a report, the rows a reader writes down from it, and
// the imports that give those rows back.

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "settings/conversion_settings.h"
#include "tests/convert/sqlite_shell.h"
#include "tests/support/postgres_server.h"
#include "tests/support/temp_directory.h"

namespace colsift::testing {

// The column types of the tables. A NUMERIC value is compared with two decimals, as every
// amount of these reports has.
enum class Sql { kText, kInteger, kNumeric, kDate };

struct Column {
  std::string name;
  Sql type;
};

struct TypedReport {
  std::string name;    // the table, and the files of its run
  std::string report;  // under tests/corpus
  ConversionSettings description;
  std::vector<Column> columns;
  // Every row in the order of the report: its values by "|", an empty or NULL value as
  // nothing; one row a line.
  std::string rows;
  // A question asked of both databases in the same words, and its answer.
  std::string question;
  std::string answer;
};

inline constexpr int16_t C = kTypeCharacter;
inline constexpr int16_t N = kTypeNumeric;

inline TypedReport Named(std::string name, std::string report) {
  TypedReport typed;
  typed.name = std::move(name);
  typed.report = std::move(report);
  return typed;
}

// Formats of the rows, as the format dialog sets them.
inline RowFormat Words(std::string ends_at = {}) {
  RowFormat format;
  format.cut = CutMethod::kWords;
  format.ends_at = std::move(ends_at);
  return format;
}
inline RowFormat Delimited(std::string delimiter, std::string ends_at = {}) {
  RowFormat format;
  format.cut = CutMethod::kDelimited;
  format.cut_text = std::move(delimiter);
  format.ends_at = std::move(ends_at);
  return format;
}
inline RowFormat Pattern(std::string pattern) {
  RowFormat format;
  format.cut = CutMethod::kPattern;
  format.cut_text = std::move(pattern);
  return format;
}
inline RowFormat AsPrinted(RowFormat format = {}) {
  format.group_case = GroupCase::kAsPrinted;
  return format;
}
inline RowFormat Date(DateOrder order, int pivot_year = kDefaultPivotYear) {
  RowFormat format;
  format.date = order;
  format.pivot_year = pivot_year;
  return format;
}
inline RowFormat Date(DateOrder order, RowFormat format) {
  format.date = order;
  return format;
}
inline RowFormat Cents(RowFormat format = {}) {
  format.implied_decimals = 2;
  return format;
}
inline RowFormat FilledUp() {
  RowFormat format;
  format.fill = FillRule::kUpward;
  return format;
}

// The report at `input` converted by the program with the description of `report`, saved as
// a parameter file in `dir` (its formats and record layout in the second record, which must
// load back as saved), on one thread and on four: the same bytes, which the CSV file it
// returns holds.
std::string ConvertedByProgram(const TempDirectory& dir, const TypedReport& report,
                               const std::string& input);
// ConvertedByProgram of the report's file under tests/corpus.
std::string ConvertedByProgram(const TempDirectory& dir, const TypedReport& report);

// The CSV file imported by the sqlite3 shell into a table of the report's typed columns: the
// count of values that did not become their column's type ("0"), then every row as `rows`
// writes them.
std::string ImportedIntoSqlite(const SqliteShell& sqlite, const TypedReport& report,
                               const std::string& csv);
// The CSV file copied by psql into a table of the report's typed columns; every row as
// `rows` writes them.
std::string ImportedIntoPostgresql(const PostgresServer& server, const TypedReport& report,
                                   const std::string& csv);
// What ImportedIntoSqlite prints when every value is right.
std::string SqliteRows(const TypedReport& report);

// A failing case names its report, not its bytes.
inline void PrintTo(const TypedReport& report, std::ostream* out) { *out << report.name; }

}  // namespace colsift::testing
