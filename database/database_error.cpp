/*
 * Both functions throw RunError with the message unchanged; the error number alone tells the two
 * failures apart.
 */
#include "database/database_error.h"

#include "platform/error_numbers.h"
#include "platform/run_error.h"

namespace colsift::database {

void ThrowUnreachable(const std::string& message) {
  throw RunError(err::kDeviceUnavailable, message);
}

void ThrowDatabaseFailure(const std::string& message) {
  throw RunError(err::kDeviceIoError, message);
}

}  // namespace colsift::database
