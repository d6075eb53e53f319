/*
 * Opens libpq at run time and keeps the table of its functions for the life of the process. The
 * first call of either public function does the load; later calls read the stored result, a
 * failure included, so a failed load is not tried again.
 */
#include "database/libpq_library.h"

#include "database/runtime_library.h"

namespace colsift::database {
namespace {

// Stops at the first name not found, which the error then names. A function added to Libpq needs
// its own entry here, or its pointer stays null though the load succeeds.
bool ResolveAll(RuntimeLibrary& l, Libpq& f) {
  return
      l.Resolve("PQclear", f.PQclear) && l.Resolve("PQconnectdb", f.PQconnectdb) &&
      l.Resolve("PQconninfoFree", f.PQconninfoFree) &&
      l.Resolve("PQconninfoParse", f.PQconninfoParse) &&
      l.Resolve("PQerrorMessage", f.PQerrorMessage) && l.Resolve("PQexec", f.PQexec) &&
      l.Resolve("PQexecParams", f.PQexecParams) && l.Resolve("PQfinish", f.PQfinish) &&
      l.Resolve("PQfreemem", f.PQfreemem) && l.Resolve("PQgetResult", f.PQgetResult) &&
      l.Resolve("PQgetvalue", f.PQgetvalue) && l.Resolve("PQntuples", f.PQntuples) &&
      l.Resolve("PQputCopyData", f.PQputCopyData) &&
      l.Resolve("PQputCopyEnd", f.PQputCopyEnd) &&
      l.Resolve("PQresultErrorField", f.PQresultErrorField) &&
      l.Resolve("PQresultErrorMessage", f.PQresultErrorMessage) &&
      l.Resolve("PQresultStatus", f.PQresultStatus) &&
      l.Resolve("PQsetClientEncoding", f.PQsetClientEncoding) &&
      l.Resolve("PQsetNoticeProcessor", f.PQsetNoticeProcessor) &&
      l.Resolve("PQstatus", f.PQstatus) &&
      l.Resolve("PQtransactionStatus", f.PQtransactionStatus);
}

const LoadedFunctions<Libpq>& Loaded() {
  // The soname of the client library's ABI, as the Debian package libpq5 installs it.
  static const auto result = LoadFunctions<Libpq>("libpq.so.5", ResolveAll);
  return result;
}

}  // namespace

const Libpq* LoadedLibpq() { return Loaded().Table(); }

const char* LibpqLoadError() { return Loaded().error.c_str(); }

}  // namespace colsift::database
