#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "database/table_schema.h"

namespace colsift::database {

// A database an output names: "sqlite:PATH", "postgresql:CONNINFO" (a libpq connection string,
// empty for libpq's environment), or a URI "postgresql://..." / "postgres://..." as it stands.
struct DatabaseTarget {
  Dialect dialect = Dialect::kSqlite;
  std::string location;  // the file, or the connection string as libpq takes it
  std::string shown;     // how messages and the summary name it: never a password
};

// The database `output` names, nullopt when it names a file (a file whose name starts with
// "sqlite:" is given as "./sqlite:...").
std::optional<DatabaseTarget> ParseDatabaseTarget(std::string_view output);

}  // namespace colsift::database
