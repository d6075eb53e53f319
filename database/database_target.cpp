/*
 * Decides by prefix alone whether an output names a database, without connecting to it, and leaves
 * the shown form of a PostgreSQL target to ShownConninfo.
 */
#include "database/database_target.h"

#include "database/postgresql_connection.h"

namespace colsift::database {

std::optional<DatabaseTarget> ParseDatabaseTarget(std::string_view output) {
  DatabaseTarget target;
  if (output.starts_with("sqlite:")) {
    target.dialect = Dialect::kSqlite;
    target.location = std::string(output.substr(7));
    target.shown = std::string(output);
    return target;
  }
  if (output.starts_with("postgresql://") || output.starts_with("postgres://")) {
    target.location = std::string(output);
  } else if (output.starts_with("postgresql:")) {
    target.location = std::string(output.substr(11));
  } else {
    return std::nullopt;
  }
  target.dialect = Dialect::kPostgresql;
  target.shown = ShownConninfo(target.location);
  return target;
}

}  // namespace colsift::database
