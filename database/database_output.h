#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "database/database_target.h"
#include "database/table_connection.h"
#include "platform/byte_stream.h"
#include "settings/column_names.h"
#include "settings/conversion_settings.h"

namespace colsift::database {

// What a run that writes a table is asked to do.
struct TableRequest {
  DatabaseTarget target;
  std::string table;                // a plain name (IsPlainTableName)
  bool replace_table = false;       // the rows the table held before the run go
  bool single_transaction = false;  // all inputs in one transaction, else one an input
};

// The settings a conversion into a table runs with: a quote inside a text value doubled, so
// every value reads back whole, and no header line.
ConversionSettings SettingsForTable(ConversionSettings settings);

class DatabaseOutput;

// The rows of one input, as the engine writes them (delimited lines, CR LF), each stored as a
// row of the table as soon as its line is whole. Write and Flush throw RunError: a row the
// database refuses names the input's file and report line.
class TableRows : public ByteSink {
 public:
  ~TableRows() override { Abandon(); }
  void Write(const char* data, size_t size) override;
  void Flush() override {}
  // The input converted whole: its rows are stored (committed, unless the run is one
  // transaction). Throws RunError, after which the input's rows are gone.
  void Commit();
  // The input failed: none of its rows stay. Never throws.
  void Abandon() noexcept;
  uint64_t Rows() const { return rows_; }

 private:
  friend class DatabaseOutput;
  TableRows(DatabaseOutput& output, std::string input) : output_(output), input_(std::move(input)) {}
  void Store(std::string_view line);
  [[noreturn]] void Refuse(uint64_t row, const std::string& message);

  DatabaseOutput& output_;
  std::string input_;
  std::string partial_;  // the start of a line whose end has not come yet
  std::vector<RowValue> values_;
  std::string scratch_;
  uint64_t rows_ = 0;
  bool open_ = true;
};

// A table as the output of a run of one or many inputs, given to it one input after another.
// Where each transaction starts and ends: with one transaction an input (the default) each
// input's rows are committed when it converted whole, and a failed input takes back only its
// own rows; with a single transaction every input's rows are committed together at Finish,
// only when every input converted. Setting up the table (creating it when missing, emptying it
// for replace_table) belongs to the first transaction that commits, so a run that stores
// nothing leaves the database as it was.
class DatabaseOutput {
 public:
  explicit DatabaseOutput(TableRequest request);
  ~DatabaseOutput();

  const std::string& ShownName() const { return request_.target.shown; }

  // Connects and looks at the table: an existing table whose columns differ from `columns` is
  // refused before anything is written. `settings` are the ones the conversion runs with
  // (SettingsForTable). Throws RunError.
  void Start(const std::vector<OutputColumn>& columns, const ConversionSettings& settings);
  // The rows of the input named `input` (as given; "-" for standard input), after the
  // inputs before it have committed or been abandoned. Throws RunError.
  std::unique_ptr<TableRows> Open(const std::string& input);
  // After the last input. `stopped`: a failure or a signal ended the run early; a single
  // transaction is then rolled back. Throws RunError when the last commit fails.
  void Finish(bool stopped);

 private:
  friend class TableRows;
  void BeginInput();
  void CommitInput();
  void AbandonInput() noexcept;
  void SetUpTable();

  TableRequest request_;
  std::unique_ptr<TableConnection> connection_;
  std::vector<TableColumn> columns_;
  ConversionSettings settings_;
  bool table_missing_ = false;
  bool set_up_pending_ = true;  // no transaction that sets the table up has committed yet
  bool run_transaction_open_ = false;
  bool any_failed_ = false;
  bool file_created_ = false;   // SQLite: the run created the database file
  bool anything_committed_ = false;
};

}  // namespace colsift::database
