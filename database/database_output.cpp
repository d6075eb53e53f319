/*
 * Stores the converter's delimited output as table rows, keeping or undoing each input's rows as a
 * unit. Start comes first, since it opens the connection the later calls use. Open begins a
 * transaction or savepoint and hands out a TableRows, whose Write cuts the bytes into lines and
 * passes each parsed row to that connection. Commit or Abandon ends the input through the owner,
 * so a TableRows must not outlive its DatabaseOutput. Finish settles a single transaction after
 * the last input.
 */
#include "database/database_output.h"

#include <cstdio>

#include "database/database_error.h"
#include "database/postgresql_connection.h"
#include "database/report_line_locator.h"
#include "database/sql_names.h"
#include "database/sqlite_connection.h"
#include "platform/run_error.h"

namespace colsift::database {
namespace {

constexpr const char* kSavepoint = "colsift_input";

}  // namespace

ConversionSettings SettingsForTable(ConversionSettings settings) {
  settings.options.quote_doubling = true;
  // Store takes every line as a row, so a header would be stored as data and shift the row
  // numbers.
  settings.options.header_line = false;
  return settings;
}

void TableRows::Write(const char* data, size_t size) {
  std::string_view rest(data, size);
  // Blocks may end anywhere in a line: "a\r\nb" stores "a" and keeps "b" in partial_ until a later
  // block brings its LF.
  for (size_t end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
    if (partial_.empty()) {
      Store(rest.substr(0, end));
    } else {
      partial_.append(rest.substr(0, end));
      Store(partial_);
      partial_.clear();
    }
    rest.remove_prefix(end + 1);
  }
  partial_.append(rest);
}

void TableRows::Store(std::string_view line) {
  // The CR is dropped here, not in Write, because a block may end between CR and LF.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  ++rows_;
  if (const std::optional<std::string> wrong =
          ReadDelimitedRow(line, output_.columns_, values_, scratch_)) {
    Refuse(rows_, *wrong);
  }
  try {
    output_.connection_->AddRow(values_);
  } catch (const RowRefused& refused) {
    // Row 0 in the exception names no row, so the row just counted is reported; another number may
    // point to an earlier row.
    Refuse(refused.Row() == 0 ? rows_ : refused.Row(), refused.what());
  }
}

void TableRows::Refuse(uint64_t row, const std::string& message) {
  // A result of 0 means no report line was found, and the message gives the row number instead.
  const uint64_t line = ReportLineOfRow(output_.settings_, input_, row);
  const std::string where = input_ == "-" ? std::string("standard input") : input_;
  ThrowDatabaseFailure(where + (line != 0 ? " line " + std::to_string(line)
                                          : " row " + std::to_string(row)) +
                       ": " + message);
}

void TableRows::Commit() {
  // A last line without a LF is still a row and is stored before the commit.
  if (!partial_.empty()) {
    const std::string last = std::move(partial_);
    partial_.clear();
    Store(last);
  }
  // Cleared before the attempt because the handlers below undo the input themselves; the
  // destructor's Abandon must not do it again.
  open_ = false;
  try {
    output_.CommitInput();
  } catch (const RowRefused& refused) {
    output_.AbandonInput();
    Refuse(refused.Row(), refused.what());
  } catch (...) {
    output_.AbandonInput();
    throw;
  }
}

void TableRows::Abandon() noexcept {
  if (!open_) return;
  open_ = false;
  output_.AbandonInput();
}

DatabaseOutput::DatabaseOutput(TableRequest request) : request_(std::move(request)) {}

DatabaseOutput::~DatabaseOutput() {
  // Uncommitted work is undone and the connection closed before its files are removed; it is null
  // when Start never connected.
  if (connection_ != nullptr) connection_->RollBack();
  connection_.reset();
  // A database file this run created and stored nothing in goes again.
  if (file_created_ && !anything_committed_) {
    const std::string& path = request_.target.location;
    std::remove(path.c_str());
    std::remove((path + "-journal").c_str());
    std::remove((path + "-wal").c_str());
    std::remove((path + "-shm").c_str());
  }
}

void DatabaseOutput::Start(const std::vector<OutputColumn>& columns,
                           const ConversionSettings& settings) {
  settings_ = settings;
  columns_ = TableColumns(columns);
  if (columns_.empty()) ThrowDatabaseFailure("the description has no field to store");
  if (request_.target.dialect == Dialect::kSqlite) {
    connection_ = OpenSqlite(request_.target.location, &file_created_);
  } else {
    connection_ = ConnectPostgresql(request_.target.location,
                                    settings.options.code_page != CodePage::kBytes);
  }
  const std::optional<std::vector<ExistingColumn>> existing =
      connection_->ExistingTable(request_.table);
  table_missing_ = !existing.has_value();
  if (existing) {
    if (const std::optional<std::string> difference = TableDifference(*existing, columns_)) {
      ThrowDatabaseFailure("table " + request_.table + " does not take these rows: " +
                           *difference);
    }
  }
}

void DatabaseOutput::SetUpTable() {
  if (table_missing_) {
    connection_->Execute(CreateTableStatement(connection_->Kind(), request_.table, columns_));
  }
  if (request_.replace_table && !table_missing_) {
    // TRUNCATE keeps no dead rows behind in PostgreSQL and is undone by a rollback there; SQLite
    // empties a table by DELETE without a condition as fast.
    connection_->Execute(
        (connection_->Kind() == Dialect::kPostgresql ? "TRUNCATE TABLE " : "DELETE FROM ") +
        QuoteIdentifier(request_.table));
  }
}

void DatabaseOutput::BeginInput() {
  if (request_.single_transaction) {
    if (!run_transaction_open_) {
      connection_->Execute("BEGIN");
      // Set before SetUpTable, so that Finish knows of the transaction even though no savepoint
      // exists yet.
      run_transaction_open_ = true;
      SetUpTable();
    }
    connection_->Execute(std::string("SAVEPOINT ") + kSavepoint);
    return;
  }
  connection_->Execute("BEGIN");
  // Stays pending until a COMMIT succeeds: if input 1 fails, its set-up is rolled back and input 2
  // repeats it, while input 3 leaves the stored rows alone.
  if (set_up_pending_) SetUpTable();
}

std::unique_ptr<TableRows> DatabaseOutput::Open(const std::string& input) {
  try {
    BeginInput();
    connection_->StartRows(request_.table, columns_);
  } catch (...) {
    AbandonInput();
    throw;
  }
  return std::unique_ptr<TableRows>(new TableRows(*this, input));
}

void DatabaseOutput::CommitInput() {
  // The rows are ended before the savepoint or transaction, so a row refused only now can still be
  // undone.
  connection_->EndRows();
  if (request_.single_transaction) {
    connection_->Execute(std::string("RELEASE SAVEPOINT ") + kSavepoint);
    return;
  }
  connection_->Execute("COMMIT");
  set_up_pending_ = false;
  table_missing_ = false;
  anything_committed_ = true;
}

void DatabaseOutput::AbandonInput() noexcept {
  any_failed_ = true;
  connection_->AbandonRows();
  if (!request_.single_transaction) {
    connection_->RollBack();
    return;
  }
  try {
    // Rolling back to a savepoint leaves it in place, so it is released too before the next input
    // sets one of the same name.
    connection_->Execute(std::string("ROLLBACK TO SAVEPOINT ") + kSavepoint);
    connection_->Execute(std::string("RELEASE SAVEPOINT ") + kSavepoint);
  } catch (...) {
    // The run's transaction can't be kept; it commits nothing.
    connection_->RollBack();
    run_transaction_open_ = false;
  }
}

void DatabaseOutput::Finish(bool stopped) {
  if (!request_.single_transaction || !run_transaction_open_) return;
  run_transaction_open_ = false;
  // One failed input is enough to undo the whole run, even if every later input converted.
  if (stopped || any_failed_) {
    connection_->RollBack();
    return;
  }
  try {
    connection_->Execute("COMMIT");
  } catch (...) {
    connection_->RollBack();
    throw;
  }
  anything_committed_ = true;
}

}  // namespace colsift::database
