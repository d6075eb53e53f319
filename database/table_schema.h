#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/column_names.h"

namespace colsift::database {

enum class Dialect { kSqlite, kPostgresql };

// The SQL type of a column: "C" values are TEXT, "N" values NUMERIC, values of no type TEXT;
// the source columns are TEXT (the input's name) and INTEGER (the line number).
enum class SqlType { kText, kNumeric, kInteger };

// How a column's value stands in a delimited line, which decides how it is read back.
enum class ValueForm {
  kQuoted,  // between double quotes, a quote inside doubled
  kNumber,  // bare digits, "-" and "."; empty is no value (NULL)
  kPlain,   // bare text up to the next comma
};

struct TableColumn {
  std::string name;  // the SQL name, unquoted
  SqlType type = SqlType::kText;
  ValueForm form = ValueForm::kQuoted;
};

// The table's columns for the conversion's output columns, in the same order.
std::vector<TableColumn> TableColumns(const std::vector<OutputColumn>& columns);

// The type's name as the table is declared with it.
std::string_view SqlTypeName(SqlType type);

// CREATE TABLE for `table` (unquoted) with `columns`, every name quoted, ending in ";" and a
// line end. `if_missing` adds IF NOT EXISTS.
std::string CreateTableStatement(Dialect dialect, std::string_view table,
                                 const std::vector<TableColumn>& columns, bool if_missing = false);

// A column of a table as the database describes it.
struct ExistingColumn {
  std::string name;
  std::string type;  // as declared (SQLite) or as the catalogue names it (PostgreSQL)
};

// Empty when an existing table with `existing` columns takes the rows of `wanted` as they are:
// the same names in the same order (letter case ignored) with the same types. Otherwise what
// differs, for a message.
std::optional<std::string> TableDifference(const std::vector<ExistingColumn>& existing,
                                           const std::vector<TableColumn>& wanted);

}  // namespace colsift::database
