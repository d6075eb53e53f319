#pragma once

#include <string>

namespace colsift::database {

// A database that can't be reached or opened: no server, a refused login, a file that is no
// database. Throws RunError with the database's own message.
[[noreturn]] void ThrowUnreachable(const std::string& message);

// A statement or a row the database refused, or a failure while it wrote. Throws RunError.
[[noreturn]] void ThrowDatabaseFailure(const std::string& message);

}  // namespace colsift::database
