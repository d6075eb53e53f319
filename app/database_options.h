#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace colsift {

// The options of a conversion into a database table, as the command line gives them.
struct DatabaseOptions {
  std::optional<std::string> schema;  // --schema=sqlite|postgresql: print CREATE TABLE
  std::optional<std::string> table;   // --table=NAME, a plain name
  bool replace_table = false;         // --replace-table: the table's rows go first
  bool single_transaction = false;    // --single-transaction: all inputs or none

  bool Any() const { return schema || table || replace_table || single_transaction; }
};

// Takes arguments[i] when it is one of the options above ("--table=NAME" or "--table NAME",
// which consumes the next argument), setting `error` for a value it refuses; returns false for
// any other argument.
bool TakeDatabaseOption(const std::vector<std::string>& arguments, size_t& i,
                        DatabaseOptions& options, std::string& error);

// True when an --output value names a database rather than a file.
bool NamesDatabase(const std::optional<std::string>& output);

// What is wrong with the database options beside the rest of the command line, empty when
// they fit: they need a parameter file, and the table options a database output or --schema.
std::string DatabaseUsageError(const DatabaseOptions& options,
                               const std::optional<std::string>& output, bool params_given,
                               bool check);

}  // namespace colsift
