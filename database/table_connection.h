#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "database/delimited_row.h"
#include "database/table_schema.h"

namespace colsift::database {

// A row the database would not take. `row` counts the rows since StartRows from 1, 0 when it
// is the row AddRow was given.
class RowRefused : public std::runtime_error {
 public:
  RowRefused(uint64_t row, const std::string& message) : std::runtime_error(message), row_(row) {}
  uint64_t Row() const { return row_; }

 private:
  uint64_t row_;
};

// One open database, as the output of a run writes a table in it. Failures throw RunError
// (rows the database refuses: RowRefused).
class TableConnection {
 public:
  virtual ~TableConnection() = default;
  virtual Dialect Kind() const = 0;
  // The columns of `table`, nullopt when there is no such table.
  virtual std::optional<std::vector<ExistingColumn>> ExistingTable(std::string_view table) = 0;
  // One statement that returns no rows (BEGIN, CREATE TABLE, DELETE, COMMIT).
  virtual void Execute(const std::string& sql) = 0;
  // Rows for `table` follow, one AddRow each, until EndRows. A refused row may show only at
  // EndRows (a bulk copy checks the rows as the server reads them).
  virtual void StartRows(std::string_view table, const std::vector<TableColumn>& columns) = 0;
  virtual void AddRow(const std::vector<RowValue>& values) = 0;
  virtual void EndRows() = 0;
  // Drops the rows since StartRows that have not ended; nothing after StartRows. Never throws.
  virtual void AbandonRows() noexcept = 0;
  // Rolls the transaction in force back. Never throws.
  virtual void RollBack() noexcept = 0;
};

}  // namespace colsift::database
