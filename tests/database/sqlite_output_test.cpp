/*
 * Converts small fixed-column reports into a SQLite file and reads the table back through the
 * sqlite3 library, so the tests judge what was stored and not only what the output reports. One
 * run starts the output once, then opens, converts and commits or abandons each input in turn, and
 * finishes last. Runs within a test share one database path, so a later run meets the table an
 * earlier one left; each test has its own directory.
 */
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "database/database_output.h"
#include "database/database_target.h"
#include "engine/report_conversion.h"
#include "platform/files.h"
#include "platform/run_error.h"
#include "settings/column_names.h"
#include "tests/support/temp_directory.h"

namespace colsift::database {
namespace {

using colsift::testing::TempDirectory;
using colsift::testing::WriteFileBytes;

// A region as the group, then name (C), amount (N) and a note of no type.
ConversionSettings RegionSettings() {
  // Start columns count from 1: in "REGION: NORTH" the N stands in column 9, where the group value
  // begins.
  ConversionSettings s;
  s.parameter_file_name = "SALES.PAR";
  s.GroupIdTable().Row(1) = TableRow{"REGION:", 9, 10, kTypeCharacter};
  s.FieldTable().Row(1) = TableRow{"Name", 1, 10, kTypeCharacter};
  s.FieldTable().Row(2) = TableRow{"Amount", 12, 8, kTypeNumeric};
  s.FieldTable().Row(3) = TableRow{"Note", 21, 10, 0};
  // The Beta line has a blank amount; with this set its row is kept and the tests find NULL there.
  s.options.empty_numbers = true;
  return s;
}

// Pads the name to 11 characters and the whole line to 20, so the amount begins in column 12 and
// the note in column 21, as RegionSettings() expects.
std::string Line(const std::string& name, const std::string& amount, const std::string& note) {
  std::string line = name;
  line.resize(11, ' ');
  line += amount;
  line.resize(20, ' ');
  return line + note + "\r\n";
}

// Gives three rows whose amounts add up to 12.50 - 3 = 9.5; the tests use count 3 and sum 9.5 to
// recognise exactly one copy of it.
const std::string kReport = "REGION: NORTH\r\n" + Line("Alpha", "12.50", "first") +
                            Line("Beta \"B\"", "", "second") + "REGION: SOUTH\r\n" +
                            Line("Gamma", "-3", "third");

// Rows as "value|value|...", NULL for no value, with the type SQLite stored each in.
std::vector<std::string> Query(const std::string& db_path, const std::string& sql) {
  // Opened read-only and without the create flag, so a query can neither change the database nor
  // bring a missing file into being.
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(db_path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK)
      << sqlite3_errmsg(db);
  std::vector<std::string> rows;
  // EXPECT_EQ carries on after a failure, so a statement that did not prepare is still null here
  // and must not be stepped.
  while (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW) {
    std::string row;
    for (int c = 0; c < sqlite3_column_count(statement); ++c) {
      // SQLite turns numbers into text here, so a stored 12.50 reads "12.5"; a null pointer stands
      // for SQL NULL, while an empty text gives an empty string.
      const unsigned char* text = sqlite3_column_text(statement, c);
      row += (c == 0 ? "" : "|") +
             (text == nullptr ? std::string("NULL") : reinterpret_cast<const char*>(text));
    }
    rows.push_back(row);
  }
  // The statement goes before the connection, because sqlite3_close refuses to close while one is
  // still open.
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return rows;
}

class SqliteOutput : public ::testing::Test {
 protected:
  TableRequest Request(bool replace = false, bool single = false) {
    TableRequest request;
    request.target = *ParseDatabaseTarget("sqlite:" + db_);
    request.table = "sales";
    request.replace_table = replace;
    request.single_transaction = single;
    return request;
  }
  std::string Report(const std::string& name, const std::string& bytes) {
    const std::string path = dir_.Path(name);
    WriteFileBytes(path, bytes);
    return path;
  }
  // Converts `inputs` into the table as a run does, on with the next input after a failure
  // when `keep_going`; returns the first failure's message, empty when all converted.
  std::string Run(const TableRequest& request, const std::vector<std::string>& inputs,
                  bool keep_going = false, const ConversionSettings& base = RegionSettings()) {
    // The same adjusted settings serve both the table's columns and the conversion, so the values
    // written match the columns declared.
    const ConversionSettings settings = SettingsForTable(base);
    std::string failure;
    DatabaseOutput output(request);
    try {
      output.Start(OutputColumns(settings, false), settings);
    } catch (const RunError& error) {
      // A refusal by Start ends the run before any input is opened, and Finish is not called.
      return error.Detail();
    }
    bool stopped = false;
    for (const std::string& input : inputs) {
      // Declared outside the try so that the handler can still abandon these rows.
      std::unique_ptr<TableRows> rows = output.Open(input);
      try {
        platform::InputFile file = platform::InputFile::Open(input);
        ConvertStream(settings, file, *rows, {}, size_t{1});
        // Inside the try, so a commit that fails is abandoned like a conversion that fails.
        rows->Commit();
      } catch (const RunError& error) {
        rows->Abandon();
        if (failure.empty()) {
          // An empty result means success to the callers, so an error without detail is given a
          // text from its number.
          failure = error.Detail().empty() ? "error " + std::to_string(error.ErrorNumber())
                                           : error.Detail();
        }
        if (!keep_going) {
          stopped = true;
          break;
        }
      }
    }
    // With keep_going, stopped stays false even after failures, so a single-transaction run must
    // take its rows back on the strength of Abandon alone.
    output.Finish(stopped);
    return failure;
  }

  TempDirectory dir_;
  // Must follow dir_, which its initializer uses; members are initialized in order of declaration.
  std::string db_ = dir_.Path("sales.db");
};

TEST_F(SqliteOutput, CreatesTheTypedTableAndStoresNumbersAsNumbersAndNoNumberAsNull) {
  ASSERT_EQ(Run(Request(), {Report("a.txt", kReport)}), "");
  // SQLite keeps the text of the CREATE statement without its closing semicolon, so names, types
  // and layout are compared in one go.
  EXPECT_EQ(Query(db_, "SELECT sql FROM sqlite_schema WHERE name = 'sales'"),
            std::vector<std::string>{"CREATE TABLE \"sales\" (\n  \"region\" TEXT,\n"
                                     "  \"name\" TEXT,\n  \"amount\" NUMERIC,\n"
                                     "  \"note\" TEXT\n)"});
  // NUMERIC affinity picks the storage: 12.50 becomes a real, -3 an integer. Ordering by rowid
  // gives the order of insertion.
  EXPECT_EQ(Query(db_, "SELECT region, name, amount, note, typeof(amount) FROM sales "
                       "ORDER BY rowid"),
            (std::vector<std::string>{"NORTH|Alpha|12.5|first|real",
                                      "NORTH|Beta \"B\"|NULL|second|null",
                                      "SOUTH|Gamma|-3|third|integer"}));
}

TEST_F(SqliteOutput, AppendsToTheTableAndReplaceEmptiesItFirst) {
  const std::string report = Report("a.txt", kReport);
  ASSERT_EQ(Run(Request(), {report}), "");
  ASSERT_EQ(Run(Request(), {report}), "");
  EXPECT_EQ(Query(db_, "SELECT count(*) FROM sales"), std::vector<std::string>{"6"});
  // Two appends made 3 + 3 = 6 rows; replacing leaves just this run's three.
  ASSERT_EQ(Run(Request(true), {report}), "");
  EXPECT_EQ(Query(db_, "SELECT count(*), sum(amount) FROM sales"),
            std::vector<std::string>{"3|9.5"});
}

TEST_F(SqliteOutput, ARefusedRowMidRunLeavesTheDatabaseAsItWasAndNamesTheLine) {
  ASSERT_EQ(Run(Request(), {Report("a.txt", kReport)}), "");
  const std::string bad = Report("bad.txt", "REGION: EAST\r\n" + Line("Delta", "4", "ok") +
                                                "\r\n" + Line("Eps", "2-28-90", "date"));
  // With replace, the emptying has to be undone as well, so the old three rows must survive both
  // ways.
  for (const bool replace : {false, true}) {
    EXPECT_EQ(Run(Request(replace), {bad}),
              bad + " line 4: \"2-28-90\" is not a number (column amount)");
    EXPECT_EQ(Query(db_, "SELECT count(*), sum(amount) FROM sales"),
              std::vector<std::string>{"3|9.5"});
  }
}

TEST_F(SqliteOutput, AGroupRowThatCannotBeCutMidRunStoresNothing) {
  ConversionSettings settings = RegionSettings();
  // Start column 0 lies before the first column, and the TOTAL line comes last, after the report's
  // three good rows.
  settings.GroupIdTable().Row(2) = TableRow{"TOTAL", 0, 5, kTypeCharacter};
  const std::string report = Report("a.txt", kReport + "TOTAL\r\n");
  ASSERT_NE(Run(Request(), {report}, false, settings), "");
  // The database file did not exist before and goes again.
  EXPECT_FALSE(std::filesystem::exists(db_));
}

TEST_F(SqliteOutput, AnExistingTableWithOtherColumnsIsRefusedBeforeAnythingIsWritten) {
  ASSERT_EQ(Run(Request(), {Report("a.txt", kReport)}), "");
  ConversionSettings other = RegionSettings();
  other.FieldTable().Row(2).type = kTypeCharacter;
  // Replace is asked for and still refused: emptying a table removes its rows but leaves its
  // column types.
  EXPECT_EQ(Run(Request(true), {Report("b.txt", kReport)}, false, other),
            "table sales does not take these rows: the table has the columns (region text, "
            "name text, amount numeric, note text), the conversion writes (region text, name "
            "text, amount text, note text)");
  EXPECT_EQ(Query(db_, "SELECT count(*) FROM sales"), std::vector<std::string>{"3"});
}

TEST_F(SqliteOutput, EachInputIsItsOwnTransactionUnlessTheRunIsOne) {
  const std::string good = Report("good.txt", kReport);
  // "1.2.3" is no number, so this input fails on its only row.
  const std::string bad = Report("bad.txt", Line("Eps", "1.2.3", ""));
  // One an input: the good inputs stay, before and after the failed one.
  EXPECT_NE(Run(Request(), {good, bad, good}, true), "");
  EXPECT_EQ(Query(db_, "SELECT count(*) FROM sales"), std::vector<std::string>{"6"});
  // One for the run: a failed input takes every input's rows back, the emptying too.
  EXPECT_NE(Run(Request(true, true), {good, bad, good}, true), "");
  // These six rows are those of the first run, not new ones.
  EXPECT_EQ(Query(db_, "SELECT count(*) FROM sales"), std::vector<std::string>{"6"});
  // The table is emptied once for the run, not once for each input; otherwise only the second
  // input's three rows would remain.
  EXPECT_EQ(Run(Request(true, true), {good, good}), "");
  EXPECT_EQ(Query(db_, "SELECT count(*) FROM sales"), std::vector<std::string>{"6"});
}

TEST_F(SqliteOutput, ACreatedTableWaitsForTheFirstInputThatCommits) {
  const std::string good = Report("good.txt", kReport);
  const std::string bad = Report("bad.txt", Line("Eps", "4-4", ""));
  // The failed first input must not take the table away from the second, which still needs it
  // created.
  EXPECT_NE(Run(Request(), {bad, good}, true), "");
  EXPECT_EQ(Query(db_, "SELECT name FROM sales ORDER BY rowid"),
            (std::vector<std::string>{"Alpha", "Beta \"B\"", "Gamma"}));
}

TEST_F(SqliteOutput, AFileThatIsNoDatabaseIsRefusedAndKept) {
  // The file needs real content, since SQLite accepts an empty file as an empty database.
  WriteFileBytes(db_, "not a database, just some text that is long enough to be read\n");
  const std::string failure = Run(Request(), {Report("a.txt", kReport)});
  EXPECT_NE(failure.find("not a database"), std::string::npos) << failure;
  // Comparing the bytes shows that the file was neither overwritten nor removed, unlike a database
  // file the failed run itself created.
  EXPECT_EQ(colsift::testing::ReadFileBytes(db_),
            "not a database, just some text that is long enough to be read\n");
}

}  // namespace
}  // namespace colsift::database
