/*
 * Builds the text of SQL scripts around a CSV file that the program converted from a real report,
 * and returns what each database prints back. ConvertedByProgram comes first: it writes the
 * parameter file and the CSV, and returns the path that both import functions take. Each import
 * then makes one script that creates the table, loads the file and selects the rows in file order,
 * with every value rendered to the same text. The report's columns drive all three steps, so one
 * list of names and types has to match the CSV fields in number and order.
 */
#include "tests/database/typed_import.h"

#include <gtest/gtest.h>

#include <optional>

#include "settings/parameter_file.h"
#include "tests/support/program_run.h"

namespace colsift::testing {
namespace {

// Typed, the list serves CREATE TABLE, as in "day DATE, amount NUMERIC"; untyped, it names the
// columns that \copy fills, "day, amount".
std::string ColumnList(const TypedReport& report, bool with_types) {
  std::string list;
  for (const Column& column : report.columns) {
    if (!list.empty()) list += ", ";
    list += column.name;
    if (!with_types) continue;
    switch (column.type) {
      case Sql::kText: list += " TEXT"; break;
      case Sql::kInteger: list += " INTEGER"; break;
      case Sql::kNumeric: list += " NUMERIC"; break;
      case Sql::kDate: list += " DATE"; break;
    }
  }
  return list;
}

// The SELECT of every value as `rows` writes it, in the order of the report; `render` gives
// the expression of one column.
template <typename Render>
std::string SelectRows(const TypedReport& report, const std::string& order, Render render) {
  // An empty `select` marks the first column, so the report needs at least one: without it the
  // word SELECT would never be written.
  std::string select;
  for (const Column& column : report.columns) {
    select += select.empty() ? "SELECT " : ", ";
    select += render(column);
  }
  return select + " FROM " + report.name + " ORDER BY " + order + ";\n";
}

// ImportedIntoSqlite prints its count under the same condition, at least one column that is not
// text. The two must stay in step, or SqliteRows expects a line that is not printed.
bool HasTypedColumn(const TypedReport& report) {
  for (const Column& column : report.columns) {
    if (column.type != Sql::kText) return true;
  }
  return false;
}

}  // namespace

std::string ConvertedByProgram(const TempDirectory& dir, const TypedReport& report,
                               const std::string& input) {
  // A copy, since the file name is set here and the report is const.
  ConversionSettings settings = report.description;
  settings.parameter_file_name = dir.Path(report.name + ".par");
  SaveParameterFile(settings);
  // Loaded into fresh settings that share only the file name, so what is compared below can have
  // come only from the file.
  ConversionSettings loaded;
  loaded.parameter_file_name = settings.parameter_file_name;
  LoadParameterFile(loaded);
  EXPECT_EQ(loaded.damaged_format, std::nullopt);
  EXPECT_TRUE(loaded.records == settings.records)
      << "the parameter file gives back another record layout";
  for (int table : {kGroupIdTable, kFieldTable}) {
    for (int row = 1; row <= kRowsInUse[table]; ++row) {
      EXPECT_EQ(loaded.tables[table].Row(row).format, settings.tables[table].Row(row).format)
          << "the parameter file gives back another format in table " << table << " row "
          << row;
    }
  }
  std::string outputs[2];
  const char* const threads[] = {"--threads=1", "--threads=4"};
  for (int k = 0; k < 2; ++k) {
    const ProgramOutcome run =
        RunProgram(dir.path(), {"--quiet", "--params=" + settings.parameter_file_name,
                                "--input=" + input, "--output=" + dir.Path(report.name + ".csv"),
                                threads[k]});
    EXPECT_EQ(run.status, 0) << threads[k] << ": " << run.err;
    // Both runs write the same path, so the bytes are taken before the next run replaces them. The
    // file left for the caller is the one from four threads.
    outputs[k] = ReadFileBytes(dir.Path(report.name + ".csv"));
  }
  EXPECT_EQ(outputs[0], outputs[1]) << "one thread and four differ";
  return dir.Path(report.name + ".csv");
}

std::string ConvertedByProgram(const TempDirectory& dir, const TypedReport& report) {
  return ConvertedByProgram(dir, report, std::string(COLSIFT_CORPUS_DIR) + "/" + report.report);
}

// SQLite keeps what .import reads as text where the column's type can't take it: every
// number must have become a number and every date an ISO date that date() gives back.
std::string ImportedIntoSqlite(const SqliteShell& sqlite, const TypedReport& report,
                               const std::string& csv) {
  // The table exists before .import runs, so the shell takes the first CSV line as data and not as
  // column names.
  std::string script = "CREATE TABLE " + report.name + " (" + ColumnList(report, true) +
                       ");\n.import --csv '" + csv + "' " + report.name + "\n";
  // .import reads an empty field as an empty text, which stands for NULL here.
  std::string untyped;
  for (const Column& column : report.columns) {
    if (column.type == Sql::kText) continue;
    // This has to come before the count: an empty text has typeof 'text' and would be counted as a
    // failed value.
    script += "UPDATE " + report.name + " SET " + column.name + " = nullif(" + column.name +
              ", '');\n";
    // The conditions are joined by OR, so a row with two failed values adds one to the count.
    untyped += untyped.empty() ? " WHERE " : " OR ";
    const std::string& c = column.name;
    switch (column.type) {
      // In an INTEGER column "12x" stays text and "12.5" becomes a real; both are counted.
      case Sql::kInteger: untyped += "typeof(" + c + ") NOT IN ('integer', 'null')"; break;
      case Sql::kNumeric:
        // An integer is right here too, because NUMERIC affinity stores "12.00" as the integer 12.
        untyped += "typeof(" + c + ") NOT IN ('integer', 'real', 'null')";
        break;
      // IS NOT compares NULL as a value: a NULL date passes, while "2-28-90", for which date()
      // gives NULL, is counted.
      case Sql::kDate: untyped += "date(" + c + ") IS NOT " + c; break;
      case Sql::kText: break;
    }
  }
  if (!untyped.empty()) script += "SELECT count(*) FROM " + report.name + untyped + ";\n";
  script += SelectRows(report, "rowid", [](const Column& column) {
    if (column.type == Sql::kNumeric) {
      // printf would show NULL as 0.00, hence the CASE. The format gives back the decimals that
      // storage dropped: 12 prints as 12.00.
      return "CASE WHEN " + column.name + " IS NULL THEN '' ELSE printf('%.2f', " + column.name +
             ") END";
    }
    return "coalesce(" + column.name + ", '')";
  });
  return sqlite.Run(script);
}

std::string SqliteRows(const TypedReport& report) {
  return (HasTypedColumn(report) ? "0\n" : "") + report.rows;
}

// PostgreSQL refuses a value its column's type can't read, and reads an empty unquoted field
// as NULL: a date the program could not write must arrive as NULL, not as an empty text.
std::string ImportedIntoPostgresql(const PostgresServer& server, const TypedReport& report,
                                   const std::string& csv) {
  // \copy leaves `line` out of its column list, so the serial numbers the rows as they arrive and
  // the SELECT can order by it.
  const std::string script =
      "CREATE TABLE " + report.name + " (line serial, " + ColumnList(report, true) + ");\n" +
      "\\copy " + report.name + " (" + ColumnList(report, false) + ") FROM '" + csv +
      "' WITH (FORMAT csv)\n" + SelectRows(report, "line", [](const Column& column) {
        // Each branch yields text and turns NULL into nothing, as `rows` writes it. round(…, 2)
        // prints 12 as 12.00, and to_char keeps the date form independent of the server's date
        // style.
        switch (column.type) {
          case Sql::kText: return "coalesce(" + column.name + ", '')";
          case Sql::kInteger: return "coalesce(" + column.name + "::text, '')";
          case Sql::kNumeric: return "coalesce(round(" + column.name + ", 2)::text, '')";
          case Sql::kDate: return "coalesce(to_char(" + column.name + ", 'YYYY-MM-DD'), '')";
        }
        return column.name;
      });
  return server.Run(script);
}

}  // namespace colsift::testing
