#pragma once

#include <memory>
#include <string>

#include "database/table_connection.h"

namespace colsift::database {

// Connects to the PostgreSQL server that the libpq connection string or URI `conninfo` names
// (empty: libpq's environment and defaults). With `utf8` the rows are sent as UTF-8, which the
// server converts to its own encoding. Throws RunError with the server's or libpq's message
// when it can't connect; no message holds the password.
std::unique_ptr<TableConnection> ConnectPostgresql(const std::string& conninfo, bool utf8);

// The connection string with its password taken out, keyword by keyword, for messages and
// for the summary: "postgresql:" and the settings given, nothing when it can't be read.
std::string ShownConninfo(const std::string& conninfo);

}  // namespace colsift::database
