#pragma once

#include <memory>
#include <string>

#include "database/table_connection.h"

namespace colsift::database {

// Opens (creating when missing) the SQLite database file `path`. A database another program
// holds locked is waited for up to 10 seconds. Throws RunError when it can't be opened.
// `created` tells whether the file was missing, so a run that stores nothing can take it away.
std::unique_ptr<TableConnection> OpenSqlite(const std::string& path, bool* created = nullptr);

}  // namespace colsift::database
