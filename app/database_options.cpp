/*
 * Handles the options for writing into a database, in two stages. TakeDatabaseOption picks them
 * out one argument at a time and checks each value on its own; DatabaseUsageError judges the
 * combination once all the arguments are known. Both report a mistake as text and leave it to the
 * caller to act on it.
 */
#include "app/database_options.h"

#include <string_view>

#include "database/database_target.h"
#include "database/sql_names.h"

namespace colsift {

// Returns whether the argument was a database option, not whether it was right: a mistake also
// returns true, with error filled. When the value is the next argument, i is moved on to it.
bool TakeDatabaseOption(const std::vector<std::string>& arguments, size_t& i,
                        DatabaseOptions& options, std::string& error) {
  const std::string& argument = arguments[i];
  const size_t equals = argument.find('=');
  const std::string name = argument.substr(0, equals);
  if (name == "--replace-table" || name == "--single-transaction") {
    if (equals != std::string::npos) {
      error = "option " + name + " takes no value";
    } else {
      (name == "--replace-table" ? options.replace_table : options.single_transaction) = true;
    }
    return true;
  }
  if (name != "--schema" && name != "--table") return false;
  std::string value;
  if (equals != std::string::npos) {
    value = argument.substr(equals + 1);
  } else if (i + 1 < arguments.size()) {
    value = arguments[++i];
  } else {
    error = "option " + name + " needs a value";
    return true;
  }
  std::optional<std::string>& target = name == "--schema" ? options.schema : options.table;
  // A repeat is tested first, so its message wins over one about the value. The value is stored
  // even after an error.
  if (target) {
    error = "option " + name + " given twice";
  } else if (name == "--schema" && value != "sqlite" && value != "postgresql") {
    error = "option --schema needs sqlite or postgresql";
  } else if (name == "--table" && !database::IsPlainTableName(value)) {
    error = "option --table needs a plain name: letters, digits and _, at most 63";
  }
  target = std::move(value);
  return true;
}

bool NamesDatabase(const std::optional<std::string>& output) {
  return output && database::ParseDatabaseTarget(*output).has_value();
}

// Returns the first broken rule, or an empty text when there is none.
std::string DatabaseUsageError(const DatabaseOptions& options,
                               const std::optional<std::string>& output, bool params_given,
                               bool check) {
  const bool database = NamesDatabase(output);
  if ((options.Any() || database) && !params_given) {
    return "the database options need a parameter file (--params=FILE)";
  }
  if (database) {
    const database::DatabaseTarget target = *database::ParseDatabaseTarget(*output);
    // Catches a bare "sqlite:", which is a valid target but names no file.
    if (target.dialect == database::Dialect::kSqlite && target.location.empty()) {
      return "--output=sqlite: needs the database file's name after the colon";
    }
  }
  if (options.schema && (check || output)) {
    return "--schema prints the table and converts nothing: give it without --output or --check";
  }
  // --table is also allowed with --schema alone, where it needs no database output; adding
  // --replace-table or --single-transaction ends that exception.
  if ((options.table || options.replace_table || options.single_transaction) && !database &&
      !(options.table && options.schema && !options.replace_table &&
        !options.single_transaction)) {
    return "--table, --replace-table and --single-transaction need "
           "--output=sqlite:FILE or --output=postgresql:CONNINFO";
  }
  return {};
}

}  // namespace colsift
