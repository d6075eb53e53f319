/*
 * Stores rows in an SQLite file through a library loaded at run time. OpenSqlite opens or creates
 * the file and returns a connection that owns the handle. StartRows prepares one INSERT, AddRow
 * binds and steps it for each row, and EndRows or AbandonRows drops it, so AddRow needs a
 * StartRows before it. Neither of those two ends a transaction: a caller that wants rows undone
 * has to begin one through Execute and then call RollBack.
 */
#include "database/sqlite_connection.h"

#include <charconv>
#include <cstdint>

#include <sys/stat.h>

#include "database/database_error.h"
#include "database/sql_names.h"
#include "database/sqlite_library.h"
#include "platform/run_error.h"

namespace colsift::database {
namespace {

// SQLite's functions; only called once OpenSqlite found the library.
const Sqlite& Sq() { return *LoadedSqlite(); }

// Owns one prepared statement. Copying is barred because two owners would finalize it twice.
class Statement {
 public:
  Statement(sqlite3* db, const std::string& sql) : db_(db) {
    if (Sq().sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &statement_,
                           nullptr) != SQLITE_OK) {
      ThrowDatabaseFailure(Sq().sqlite3_errmsg(db));
    }
  }
  ~Statement() { Sq().sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  sqlite3_stmt* get() const { return statement_; }
  // True while it gives a row; throws on a failure.
  bool Step() {
    const int result = Sq().sqlite3_step(statement_);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    ThrowDatabaseFailure(Sq().sqlite3_errmsg(db_));
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
};

// An SQL NULL arrives as a null pointer, which std::string must not be built from, and becomes the
// empty string.
std::string ColumnText(sqlite3_stmt* statement, int column) {
  const unsigned char* text = Sq().sqlite3_column_text(statement, column);
  return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text));
}

class SqliteConnection : public TableConnection {
 public:
  explicit SqliteConnection(sqlite3* db) : db_(db) {}
  ~SqliteConnection() override {
    // Members are destroyed after this body, so without the reset the statement would outlive the
    // close call.
    insert_.reset();
    Sq().sqlite3_close_v2(db_);
  }

  Dialect Kind() const override { return Dialect::kSqlite; }

  std::optional<std::vector<ExistingColumn>> ExistingTable(std::string_view table) override {
    Statement info(db_, "PRAGMA table_info(" + QuoteIdentifier(table) + ")");
    std::vector<ExistingColumn> columns;
    while (info.Step()) {
      columns.push_back({ColumnText(info.get(), 1), ColumnText(info.get(), 2)});
    }
    if (columns.empty()) return std::nullopt;
    return columns;
  }

  void Execute(const std::string& sql) override {
    char* message = nullptr;
    if (Sq().sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
      // The message is SQLite's allocation, so it is copied, then freed, and only then thrown.
      const std::string text = message != nullptr ? message : Sq().sqlite3_errmsg(db_);
      Sq().sqlite3_free(message);
      ThrowDatabaseFailure(text);
    }
  }

  void StartRows(std::string_view table, const std::vector<TableColumn>& columns) override {
    std::string sql = "INSERT INTO " + QuoteIdentifier(table) + " (";
    std::string places;
    for (size_t i = 0; i < columns.size(); ++i) {
      sql += (i == 0 ? "" : ", ") + QuoteIdentifier(columns[i].name);
      places += i == 0 ? "?" : ", ?";
    }
    sql += ") VALUES (" + places + ")";
    insert_ = std::make_unique<Statement>(db_, sql);
    // Kept for Bind, which names the column when it refuses a value.
    columns_ = columns;
  }

  void AddRow(const std::vector<RowValue>& values) override {
    sqlite3_stmt* insert = insert_->get();
    // SQLite numbers parameters from 1, the values count from 0.
    for (size_t i = 0; i < values.size(); ++i) Bind(insert, static_cast<int>(i) + 1, values[i], i);
    const int result = Sq().sqlite3_step(insert);
    // Reset before the result is judged, so that the statement can take new values after a failed
    // row too.
    Sq().sqlite3_reset(insert);
    if (result == SQLITE_DONE) return;
    // A constraint of the user's table is about this row; anything else (a full disk, a
    // damaged file) is the database failing.
    if ((result & 0xff) == SQLITE_CONSTRAINT) throw RowRefused(0, Sq().sqlite3_errmsg(db_));
    ThrowDatabaseFailure(Sq().sqlite3_errmsg(db_));
  }

  void EndRows() override { insert_.reset(); }
  void AbandonRows() noexcept override { insert_.reset(); }

  void RollBack() noexcept override {
    // Autocommit is off only inside a transaction. SQLite ends some failed transactions itself,
    // and a ROLLBACK would then be an error.
    if (Sq().sqlite3_get_autocommit(db_) == 0) {
      Sq().sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
  }

 private:
  void Bind(sqlite3_stmt* insert, int place, const RowValue& value, size_t column) {
    const std::string_view text = value.text;
    switch (value.kind) {
      case RowValue::Kind::kNull:
        Sq().sqlite3_bind_null(insert, place);
        return;
      case RowValue::Kind::kText:
        // SQLITE_STATIC means SQLite makes no copy, so the text must stay in place until the step,
        // which AddRow runs before it returns.
        Sq().sqlite3_bind_text(insert, place, text.data(), static_cast<int>(text.size()),
                          SQLITE_STATIC);
        return;
      case RowValue::Kind::kNumber:
        break;
    }
    // A number is stored as one: an integer when it is whole and fits, else a real.
    if (!IsDecimalNumber(text)) {
      throw RowRefused(0, "\"" + std::string(text) + "\" is not a number (column " +
                              columns_[column].name + ")");
    }
    int64_t whole = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), whole);
    // from_chars stops at the first character it can't use, so the end is checked too: "12.5"
    // yields 12 but stops at the point and is stored as a real. "42" is stored as an integer,
    // while 9223372036854775808 is one too large for int64_t and becomes a real.
    if (error == std::errc() && end == text.data() + text.size()) {
      Sq().sqlite3_bind_int64(insert, place, whole);
      return;
    }
    double real = 0;
    const char* start = text.data();
    std::string padded;
    // from_chars takes neither "-.5" nor ".5" as "-0.5", "0.5".
    if (text.find('.') != std::string_view::npos) {
      padded = std::string(text);
      const size_t point = padded.find('.');
      if (point == 0 || padded[point - 1] == '-') padded.insert(point, "0");
      start = padded.c_str();
      std::from_chars(start, start + padded.size(), real);
    } else {
      std::from_chars(start, start + text.size(), real);
    }
    Sq().sqlite3_bind_double(insert, place, real);
  }

  sqlite3* db_;
  std::unique_ptr<Statement> insert_;
  std::vector<TableColumn> columns_;
};

}  // namespace

std::unique_ptr<TableConnection> OpenSqlite(const std::string& path, bool* created) {
  if (LoadedSqlite() == nullptr) {
    ThrowUnreachable(std::string("no SQLite library: ") + SqliteLoadError());
  }
  struct stat info {};
  // Asked before the open, which creates a missing file.
  const bool existed = ::stat(path.c_str(), &info) == 0;
  if (created != nullptr) *created = !existed;
  sqlite3* db = nullptr;
  const int result = Sq().sqlite3_open_v2(path.c_str(), &db,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (result != SQLITE_OK) {
    // A failed open usually still gives a handle, which holds the message and must be closed; the
    // message is copied first.
    const std::string message =
        db != nullptr ? Sq().sqlite3_errmsg(db) : Sq().sqlite3_errstr(result);
    Sq().sqlite3_close_v2(db);
    ThrowUnreachable(message);
  }
  // A step then returns codes such as 2067 for a unique constraint, whose low byte, 19, is
  // SQLITE_CONSTRAINT; this is why AddRow masks with 0xff.
  Sq().sqlite3_extended_result_codes(db, 1);
  // Waits up to ten seconds for another connection's lock before a call fails as busy.
  Sq().sqlite3_busy_timeout(db, 10000);
  // The connection owns the handle from here on, so a throw below closes it.
  auto connection = std::make_unique<SqliteConnection>(db);
  // A file that is not a database shows at the first read.
  try {
    connection->Execute("SELECT count(*) FROM sqlite_schema");
  } catch (const RunError& error) {
    ThrowUnreachable(error.Detail());
  }
  return connection;
}

}  // namespace colsift::database
