/*
 * Turns the conversion's output columns into a table definition, writes that definition as SQL,
 * and compares it with a table that already exists. TableColumns comes first: its result feeds
 * both CreateTableStatement and TableDifference, and both name types through SqlTypeName, so a
 * created table and a compared one agree. The functions keep no state.
 */
#include "database/table_schema.h"

#include "database/sql_names.h"

namespace colsift::database {
namespace {

// Folds only A to Z, whatever the locale; the bytes of other letters stay as they are, so names
// differing in the case of an accented letter count as different.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

std::string Listed(const std::vector<std::string>& items) {
  std::string text = "(";
  for (size_t i = 0; i < items.size(); ++i) text += (i == 0 ? "" : ", ") + items[i];
  return text + ")";
}

}  // namespace

std::vector<TableColumn> TableColumns(const std::vector<OutputColumn>& columns) {
  std::vector<TableColumn> table;
  table.reserve(columns.size());
  for (const OutputColumn& column : columns) {
    TableColumn entry;
    entry.name = column.sql;
    // The source is tested before the type, so the line number is INTEGER whatever type its column
    // carries.
    if (column.source == ColumnSource::kSourceLine) {
      entry.type = SqlType::kInteger;
      entry.form = ValueForm::kNumber;
    } else if (column.type == kTypeNumeric) {
      entry.type = SqlType::kNumeric;
      entry.form = ValueForm::kNumber;
    } else if (column.type == kTypeCharacter || column.source == ColumnSource::kSourceFile) {
      // The SQL type stays at its default, kText; only the form is set in this branch and the
      // next.
      entry.form = ValueForm::kQuoted;
    } else {
      entry.form = ValueForm::kPlain;
    }
    table.push_back(std::move(entry));
  }
  return table;
}

std::string_view SqlTypeName(SqlType type) {
  switch (type) {
    case SqlType::kNumeric: return "NUMERIC";
    case SqlType::kInteger: return "INTEGER";
    case SqlType::kText: break;
  }
  return "TEXT";
}

std::string CreateTableStatement(Dialect /*dialect*/, std::string_view table,
                                 const std::vector<TableColumn>& columns, bool if_missing) {
  // Both dialects take the same text today; the dialect is where a type that differs (a date)
  // will be told apart.
  std::string sql = "CREATE TABLE ";
  if (if_missing) sql += "IF NOT EXISTS ";
  sql += QuoteIdentifier(table) + " (\n";
  for (size_t i = 0; i < columns.size(); ++i) {
    sql += "  " + QuoteIdentifier(columns[i].name) + " " + std::string(SqlTypeName(columns[i].type));
    sql += i + 1 < columns.size() ? ",\n" : "\n";
  }
  return sql + ");\n";
}

std::optional<std::string> TableDifference(const std::vector<ExistingColumn>& existing,
                                           const std::vector<TableColumn>& wanted) {
  bool same = existing.size() == wanted.size();
  // Differing sizes leave `same` false and skip the loop, so existing[i] stays in range. "Amount"
  // declared "numeric" matches "AMOUNT" with NUMERIC.
  for (size_t i = 0; same && i < wanted.size(); ++i) {
    same = Lower(existing[i].name) == Lower(wanted[i].name) &&
           Lower(existing[i].type) == Lower(SqlTypeName(wanted[i].type));
  }
  if (same) return std::nullopt;
  std::vector<std::string> has;
  for (const ExistingColumn& column : existing) has.push_back(column.name + " " + Lower(column.type));
  std::vector<std::string> writes;
  for (const TableColumn& column : wanted) {
    writes.push_back(column.name + " " + Lower(SqlTypeName(column.type)));
  }
  return "the table has the columns " + Listed(has) + ", the conversion writes " +
         Listed(writes);
}

}  // namespace colsift::database
