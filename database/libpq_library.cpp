#include "database/libpq_library.h"

#include <string>

#include "database/runtime_library.h"

namespace colsift::database {
namespace {

struct LoadResult {
  Libpq functions{};
  bool loaded = false;
  std::string error;
};

LoadResult Load() {
  // The soname of the client library's ABI, as the Debian package libpq5 installs it.
  RuntimeLibrary library("libpq.so.5");
  LoadResult result;
  Libpq& f = result.functions;
  result.loaded =
      library.Resolve("PQclear", f.PQclear) && library.Resolve("PQconnectdb", f.PQconnectdb) &&
      library.Resolve("PQconninfoFree", f.PQconninfoFree) &&
      library.Resolve("PQconninfoParse", f.PQconninfoParse) &&
      library.Resolve("PQerrorMessage", f.PQerrorMessage) && library.Resolve("PQexec", f.PQexec) &&
      library.Resolve("PQexecParams", f.PQexecParams) && library.Resolve("PQfinish", f.PQfinish) &&
      library.Resolve("PQfreemem", f.PQfreemem) && library.Resolve("PQgetResult", f.PQgetResult) &&
      library.Resolve("PQgetvalue", f.PQgetvalue) && library.Resolve("PQntuples", f.PQntuples) &&
      library.Resolve("PQputCopyData", f.PQputCopyData) &&
      library.Resolve("PQputCopyEnd", f.PQputCopyEnd) &&
      library.Resolve("PQresultErrorField", f.PQresultErrorField) &&
      library.Resolve("PQresultErrorMessage", f.PQresultErrorMessage) &&
      library.Resolve("PQresultStatus", f.PQresultStatus) &&
      library.Resolve("PQsetClientEncoding", f.PQsetClientEncoding) &&
      library.Resolve("PQsetNoticeProcessor", f.PQsetNoticeProcessor) &&
      library.Resolve("PQstatus", f.PQstatus) &&
      library.Resolve("PQtransactionStatus", f.PQtransactionStatus);
  result.error = library.Error();
  return result;
}

const LoadResult& Loaded() {
  static const LoadResult result = Load();
  return result;
}

}  // namespace

const Libpq* LoadedLibpq() { return Loaded().loaded ? &Loaded().functions : nullptr; }

const char* LibpqLoadError() { return Loaded().error.c_str(); }

}  // namespace colsift::database
